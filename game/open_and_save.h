#pragma once

#include "counter_file.h"
#include "machine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vokarin {

inline constexpr std::int32_t maxCoins = 50;
inline constexpr std::string_view openingDisplay = "777";

// Roubles to 5-rouble coins, rounded to the nearest coin (floor of
// (r + 2) / 5, negatives included) and capped at maxCoins; no lower bound.
std::int32_t coinsForRoubles(std::int32_t roubles);

// Asks the player for the stake and returns the answer as typed.
using StakeQuestion = std::function<std::string()>;

// The opening of play: restores the takings and the odds counter from the
// counter files, asks the stake and writes the coins. A failure throws at the
// step that failed; what was written before it stays, and the stake is not
// asked when a counter file failed.
void openPlay(MachineState& machine, MachineFields& fields, const StakeQuestion& askStake,
              const CounterFiles& files = {});

// The end of play: saves the takings field, then the odds mirror. Throws on
// the first file that cannot be written; the second is then not touched.
void savePlay(const MachineFields& fields, const CounterFiles& files = {});

} // namespace vokarin
