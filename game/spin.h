#pragma once

#include "machine.h"
#include "random_draw.h"

namespace vokarin {

// Plays one spin on the window's fields: the player's coin goes into the
// takings, the number is drawn and shown, any prize is paid, and the odds
// counter as the spin leaves it is mirrored. When the coins are
// gone Spin is disabled with the no-coins message; a spin asked for without
// a coin changes nothing but disabling Spin. Throws GameError when the
// takings field holds no integer, before anything has changed.
void playSpin(MachineState& machine, MachineFields& fields, RandomSource& random);

// The end of spinning: the no-coins message on the status line, Spin
// disabled. For a player left without a coin by a spin or by the stake.
void stopSpinning(MachineFields& fields);

} // namespace vokarin
