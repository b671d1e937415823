#pragma once

#include "window/common/handler.h"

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

// Runs one event handler by the window's rule (window_rules::runHandler),
// its failures shown in the error box.
template <typename Handler> void runHandler(Handler&& handler) {
    window_rules::runHandler(std::forward<Handler>(handler), showErrorBox);
}

} // namespace vokarin::win32
