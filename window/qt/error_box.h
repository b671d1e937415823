#pragma once

#include "window/common/handler.h"

#include <QString>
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

// Runs one event handler by the window's rule (window_rules::runHandler),
// its failures shown in the error box.
template <typename Handler> void runHandler(Handler&& handler) {
    window_rules::runHandler(std::forward<Handler>(handler), showErrorBox);
}

} // namespace vokarin::window
