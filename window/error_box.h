#pragma once

#include "game/file_error.h"
#include "game/game_error.h"

#include <QString>
#include <cerrno>
#include <new>
#include <string_view>
#include <utility>

namespace vokarin::window {

// The application's title, taken from the executable's file name: the name
// without its directory, cut at its first full stop, every character after
// the first in lower case ("/opt/VOKARIN.BIN" gives "Vokarin").
QString titleFromExecutable(const QString& executablePath);

// The title of this process, from its own executable.
QString applicationTitle();

// A failure's message as the error box shows it: with a full stop added when
// it ends in a letter or a digit.
QString errorBoxText(const QString& message);

// The modal error box: error icon, one OK button, the application's title and
// the message (UTF-8) as plain text, in the form that is safe to show: a huge
// or binary text quoted in it is shortened and its control characters made
// visible. Returns when the player has dismissed it.
void showErrorBox(std::string_view message);

// Runs one event handler. A game failure ends the handler where it happened
// and is shown in the error box; the program then goes on. Running out of
// memory is shown as the system's own error for it (ENOMEM, "I/O error 12"),
// once what the handler held is freed.
template <typename Handler> void runHandler(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const GameError& failure) {
        showErrorBox(failure.message());
    } catch (const std::bad_alloc&) {
        showErrorBox(fileErrorMessage(ENOMEM));
    }
}

} // namespace vokarin::window
