#pragma once

#include "game/game_error.h"
#include "window/common/window_texts.h"

#include <exception>
#include <new>
#include <string_view>
#include <utility>

namespace vokarin::window_rules {

// Runs one event handler of a window. A game failure ends the handler where
// it happened and its message goes to showError, the window's error box; so
// does running out of memory (once what the handler held is freed, as
// window_texts::outOfMemory) and any other failure of the standard library
// (its own words). The program then goes on. showError takes the message as
// UTF-8 and must not throw.
template <typename Handler, typename ShowError>
void runHandler(Handler&& handler, ShowError&& showError) noexcept {
    try {
        std::forward<Handler>(handler)();
    } catch (const GameError& failure) {
        showError(std::string_view(failure.message()));
    } catch (const std::bad_alloc&) {
        showError(window_texts::outOfMemory);
    } catch (const std::exception& failure) {
        showError(std::string_view(failure.what()));
    }
}

} // namespace vokarin::window_rules
