#pragma once

#include "game/random_draw.h"

namespace vokarin::win32 {

// Creates the main window on `random` (the opening runs while it is still
// invisible), shows it and runs the event loop until it closes. Returns
// the process's exit code, 0.
int runGame(RandomSource& random);

} // namespace vokarin::win32
