#include "tools/odds/model/exact/negative_start.h"

#include "game/pay_table.h"
#include "game/spin_outcome.h"
#include "game/wrapping.h"

#include <stdexcept>

namespace vokarin::odds {

std::uint64_t drawPreimages(std::uint32_t value, std::int32_t n) {
    // drawFrom(u, n) = floor(u * m / 2^32) with m = n read unsigned, so the
    // outputs giving `value` are those from ceil(value * 2^32 / m) up to,
    // not including, ceil((value + 1) * 2^32 / m).
    const std::uint64_t m = static_cast<std::uint32_t>(n);
    if (m == 0) {
        return value == 0 ? (1ULL << 32) : 0;
    }
    if (value >= m) {
        return 0;
    }
    auto firstOutput = [m](std::uint64_t v) { return ((v << 32) + m - 1) / m; };
    return firstOutput(static_cast<std::uint64_t>(value) + 1) - firstOutput(value);
}

NegativeStart analyseNegativeStart(std::int32_t spread) {
    if (spread > 0) {
        throw std::invalid_argument("a negative start has a counter of 0 or below");
    }
    NegativeStart result;
    const std::int32_t range = wrappingSub(spread, 1);
    constexpr double outputs = 4294967296.0;
    const double each = 1.0 / (static_cast<double>(faceTable.size()) * outputs);
    double lastingPairs = 0; // winning pairs with offsets of 0 or more
    for (std::int32_t d = 0; d < static_cast<std::int32_t>(faceTable.size()); ++d) {
        for (const PayRow& row : payTable) {
            const std::int32_t offset =
                wrappingSub(row.shown, faceTable[static_cast<std::size_t>(d)]);
            const std::uint64_t count = drawPreimages(static_cast<std::uint32_t>(offset), range);
            if (count == 0) {
                continue;
            }
            const SpinOutcome outcome = settleSpin(spread, d, offset);
            if (outcome.win == nullptr) {
                continue;
            }
            lastingPairs += offset >= 0 ? 1 : 0;
            result.winProbability += static_cast<double>(count) * each;
            if (outcome.spreadAfter >= 1) {
                result.backToPlayProbability += static_cast<double>(count) * each;
            }
        }
    }
    // From 0 the counter goes -1, -2, ... -2^31, then 2^31 - 1.
    result.spinsToWrap =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(spread) + 2147483648LL) + 1;
    // Falling from m (the range read unsigned) the chance of a win is about
    // w / (10 m') at m', with w the winning pairs whose offsets stay in
    // range all the way down (those of 0 or more; the pairs that wrap
    // around drop out within the first 777 spins). The chance not to have
    // won by m' is then about (m' / m)^(w / 10), so the first win comes
    // after about m / (1 + w / 10) spins.
    const auto m = static_cast<double>(static_cast<std::uint32_t>(range));
    result.approxSpinsToFirstWin = m / (1.0 + lastingPairs / static_cast<double>(faceTable.size()));
    return result;
}

} // namespace vokarin::odds
