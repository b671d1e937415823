#pragma once

#include "tools/odds/model/exact/long_run.h"

#include <cstdint>
#include <vector>

namespace vokarin::odds {

// The largest starting counter whose first-win distribution is tabulated;
// it takes that many steps and that many numbers.
inline constexpr std::int32_t maxFirstWinStart = 10'000'000;

// The number of spins up to and including the first win. probability[k - 1]
// is the chance that the first win comes on spin k.
struct WaitForWin {
    std::vector<double> probability;
    double mean = 0;
    double standardDeviation = 0;

    // The smallest k with P(first win by spin k) >= q.
    [[nodiscard]] std::int64_t quantile(double q) const;
};

// From a counter of `spread` (1..maxFirstWinStart) as the first spin begins.
// Every losing spin lowers the counter by one, so the wait is a product of
// the loss probabilities down to the counter where a win is certain.
WaitForWin waitFromSpread(std::int32_t spread);

// The gaps between consecutive wins in the long run: the wait from the
// counter a win leaves behind, weighted by how often each is left.
WaitForWin winGaps(const LongRun& run);

} // namespace vokarin::odds
