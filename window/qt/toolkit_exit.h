#pragma once

namespace vokarin::window {

// Ends the program with status once it is done with the toolkit. Under
// Wayland the toolkit (Qt 6.4) can wait forever in its own teardown for its
// event thread, stuck reading from the compositor; there the process ends
// at once, without taking the toolkit down, since everything of the
// program's own is written and closed by then. Elsewhere it returns status
// for main to return.
int finishWithToolkit(int status);

} // namespace vokarin::window
