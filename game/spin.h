#pragma once

#include "machine.h"
#include "random_draw.h"

namespace vokarin {

// Plays one spin on the window's fields: the player's coin goes into the
// takings, the number is drawn and shown, and any prize is paid. Throws
// GameError when the takings field holds no integer; the mirror of the odds
// counter has been written by then, and nothing else.
void playSpin(MachineState& machine, MachineFields& fields, RandomSource& random);

} // namespace vokarin
