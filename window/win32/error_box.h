#pragma once

#include "game/game_error.h"

#include <string>
#include <string_view>
#include <utility>

namespace vokarin::win32 {

// The application's title: the title rule applied to this process's own
// executable file name.
std::wstring applicationTitle();

// The modal error box: error icon, one OK button, the application's title,
// and the message (UTF-8) in the form that is safe to show, with the full
// stop the box adds. Returns when the player has dismissed it.
void showErrorBox(std::string_view message);

// Runs one event handler. A game failure ends the handler where it happened
// and is shown in the error box; the program then goes on.
template <typename Handler> void runHandler(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const GameError& failure) {
        showErrorBox(failure.message());
    }
}

} // namespace vokarin::win32
