#pragma once

#include "tools/odds/model/exact/session_kernel.h"
#include "tools/odds/model/limits.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vokarin::odds {

// A session that starts with `coins` >= 1 and plays until the coins are
// exactly 0, where the game disables Spin. Every spin costs one coin and the
// coins only ever fall by one at a time, so they cannot pass 0 unseen.
struct SessionOutcome {
    std::vector<double> lengthProbability; // [n - 1]: the session lasts exactly n spins
    double meanSpins = 0;
    double spinsStandardDeviation = 0;
    double meanCoinsWon = 0; // paid out over the session (the stake is always lost)
    double unfinished = 0;   // still playing after spinsFollowed spins
    double neglected = 0;    // dropped: coins or counters beyond the grid, or too small to keep
    std::uint64_t spinsFollowed = 0;

    [[nodiscard]] std::int64_t lengthQuantile(double q) const;
};

// Follows the probability of every (coins, counter) pair spin by spin until
// less than `openLimit` of it is still playing, or `spinLimit` spins. Each
// spin's coin rows are shared out over `threads` threads (1..256); the
// outcome is the same bit for bit on any number of them, and with any
// kernel: `kernel` if given (it must be supported), defaultSessionKernel()
// otherwise.
SessionOutcome analyseSession(std::int32_t coins, std::int32_t spread,
                              std::uint64_t spinLimit = sessionSpinLimit,
                              double openLimit = sessionOpenLimit, unsigned threads = 1,
                              std::optional<SessionKernel> kernel = std::nullopt);

} // namespace vokarin::odds
