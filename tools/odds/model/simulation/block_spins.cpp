#include "tools/odds/model/simulation/block_spins.h"

#include "game/pay_table.h"
#include "game/random_draw.h"
#include "tools/odds/model/exact/spin_transitions.h"

#include <algorithm>

namespace vokarin::odds {
namespace {

constexpr std::int32_t faces = static_cast<std::int32_t>(faceTable.size());

// The largest output whose draw over n >= 0 is 0 (the draw rises with the
// output).
std::uint32_t lastOutputDrawingZero(std::int32_t n) {
    std::uint32_t low = 0;
    std::uint32_t high = 0xffffffffU;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2 + 1;
        if (drawFrom(middle, n) == 0) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

// Whether every face draw wins with offset 0.
bool everyFaceWinsAtZero() {
    std::array<bool, faceTable.size()> wins{};
    for (const WinningDraw& w : winningDraws()) {
        if (w.offset == 0) {
            wins[static_cast<std::size_t>(w.faceDraw)] = true;
        }
    }
    return std::all_of(wins.begin(), wins.end(), [](bool b) { return b; });
}

// Whether a losing offset from a counter of `counter` + 1 leaves the counter
// at `counter` for every face: checked on offset 1, which loses below the
// first winning offset other than 0.
bool lossJustDecrements(std::int32_t counter) {
    for (std::int32_t d = 0; d < faces; ++d) {
        const SpinOutcome outcome = settleSpin(counter + 1, d, 1);
        if (outcome.win != nullptr || outcome.spreadAfter != counter) {
            return false;
        }
    }
    return true;
}

LossThresholds findLossThresholds() {
    LossThresholds table;
    if (!everyFaceWinsAtZero()) {
        return table;
    }
    // The offset draw from a counter t gives 0..offsetCount(t) - 1; with
    // offsetCount(t) <= firstOther only offset 0 can win.
    std::int32_t firstOther = LossThresholds::cells;
    for (const WinningDraw& w : winningDraws()) {
        if (w.offset != 0) {
            firstOther = std::min(firstOther, w.offset);
        }
    }
    std::int32_t t = 0;
    for (; t < LossThresholds::cells && offsetCount(t) <= firstOther; ++t) {
        // A counter of 0 or 1 never loses; from 2 on a loss must only decrement.
        if (t >= 2 && !lossJustDecrements(t)) {
            break;
        }
        table.lastZeroOutput[static_cast<std::size_t>(t)] = lastOutputDrawingZero(t);
    }
    table.limit = t;
    return table;
}

} // namespace

const LossThresholds& lossThresholds() {
    static const LossThresholds table = findLossThresholds();
    return table;
}

} // namespace vokarin::odds
