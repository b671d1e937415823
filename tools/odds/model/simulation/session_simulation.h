#pragma once

#include "tools/odds/model/limits.h"
#include "tools/odds/model/statistics.h"

#include <cstdint>

namespace vokarin::odds {

// Sessions played on the game's spin function until the coins are exactly 0
// (where the game disables Spin), or until `spinCap` spins.
struct SessionSample {
    std::uint64_t sessions = 0; // played; fewer than asked if the budget ran out
    std::uint64_t capped = 0;   // sessions stopped by the cap, not by the coins
    bool budgetSpent = false;
    Estimate spins;    // over the sessions that ended
    Estimate coinsWon; // likewise
};

// Session i draws from the game's generator seeded with replicationSeed(seed, i).
// Stops early once `budget` spins have been played in all.
SessionSample simulateSessions(std::int32_t coins, std::int32_t spread, std::uint64_t sessions,
                               std::uint64_t seed, std::uint64_t spinCap,
                               std::uint64_t budget = sessionSpinBudget);

} // namespace vokarin::odds
