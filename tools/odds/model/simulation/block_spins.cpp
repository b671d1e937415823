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

// Reads the settlement of face d's win at offset 0 off the game's spin from
// a counter of 2 (after the decrement: 1, so raise and reset differ) and 3;
// false if the face does not win there or settles in neither way.
bool readFaceSettlement(std::int32_t d, LossThresholds& table) {
    const SpinOutcome low = settleSpin(2, d, 0);
    const SpinOutcome high = settleSpin(3, d, 0);
    if (low.win == nullptr || high.win != low.win) {
        return false;
    }
    const auto i = static_cast<std::size_t>(d);
    table.row[i] = static_cast<std::uint32_t>(low.win - payTable.data());
    if (high.spreadAfter == low.spreadAfter) {
        table.keep[i] = 0;
        table.add[i] = static_cast<std::uint32_t>(low.spreadAfter);
    } else if (high.spreadAfter == low.spreadAfter + 1) {
        table.keep[i] = ~0U;
        table.add[i] = static_cast<std::uint32_t>(low.spreadAfter - 1);
    } else {
        return false;
    }
    return true;
}

// Whether every face's win at offset 0 from a counter of `counter` + 1
// settles as the face table says.
bool winsSettleByTheTable(std::int32_t counter, const LossThresholds& table) {
    for (std::int32_t d = 0; d < faces; ++d) {
        const auto i = static_cast<std::size_t>(d);
        const SpinOutcome outcome = settleSpin(counter + 1, d, 0);
        const std::uint32_t after =
            (static_cast<std::uint32_t>(counter) & table.keep[i]) + table.add[i];
        if (outcome.win == nullptr || outcome.win - payTable.data() != table.row[i] ||
            static_cast<std::uint32_t>(outcome.spreadAfter) != after) {
            return false;
        }
    }
    return true;
}

LossThresholds findLossThresholds() {
    LossThresholds table;
    static_assert(faceTable.size() <= LossThresholds::faceCells);
    table.faces = faces;
    for (std::int32_t d = 0; d < faces; ++d) {
        if (!readFaceSettlement(d, table)) {
            return table;
        }
    }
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
        if ((t >= 2 && !lossJustDecrements(t)) || !winsSettleByTheTable(t, table)) {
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
