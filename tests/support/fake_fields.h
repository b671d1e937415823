#pragma once

#include "game/machine.h"

#include <string>

namespace vokarin::support {

// The window's fields as plain strings, starting from the designed texts.
struct FakeFields final : MachineFields {
    std::string display = "777";
    std::string bank = "0"; // bank: the machine's takings
    std::string coins = "20";
    std::string mirror = "20"; // mirror: the odds counter's mirror
    std::string status = "Кидайте монету";
    bool spinEnabled = true;

    [[nodiscard]] std::string bankText() const override { return bank; }
    [[nodiscard]] std::string coinsText() const override { return coins; }
    [[nodiscard]] std::string spreadMirror() const override { return mirror; }

    void setDisplay(std::string_view text) override { display = text; }
    void setBankText(std::string_view text) override { bank = text; }
    void setCoinsText(std::string_view text) override { coins = text; }
    void setSpreadMirror(std::string_view text) override { mirror = text; }
    void setStatus(std::string_view text) override { status = text; }
    void disableSpin() override { spinEnabled = false; }
};

} // namespace vokarin::support
