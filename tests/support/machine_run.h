#pragma once

#include "game/game_error.h"
#include "game/open_and_save.h"
#include "support/fake_fields.h"

#include <string>

namespace vokarin::support {

// A machine and its fields for one game: the opening of play and Exit run on
// them, each giving its message. What a step wrote before it failed stays in
// machine and fields, as it does in the window.
struct MachineRun {
    MachineState machine;
    FakeFields fields;
    std::string stake = "100"; // what the player answers to the stake question
    int stakeAsked = 0;

    // The opening against files: its failure's message, or "opened".
    std::string open(const CounterFiles& files) {
        try {
            openPlay(
                machine, fields,
                [this] {
                    ++stakeAsked;
                    return stake;
                },
                files);
        } catch (const GameError& error) {
            return error.message();
        }
        return "opened";
    }

    // Exit into the files the opening saw (machine.opened): its failure's
    // message, or "saved".
    std::string exit(const CounterFiles& files) {
        try {
            savePlay(fields, machine.opened, files);
        } catch (const GameError& error) {
            return error.message();
        }
        return "saved";
    }
};

} // namespace vokarin::support
