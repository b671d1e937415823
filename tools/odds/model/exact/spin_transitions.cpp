/*
 * Lists what a spin can do from a given counter by settling individual draws through settleSpin
 * and weighting each by its share of all face-and-offset pairs. The pairs that show a winning
 * number are searched for once, on first use, and kept sorted by offset. Both public calculations
 * walk that list and stop at the first offset the counter cannot draw. Draws left over for a face
 * count as losses.
 */
#include "tools/odds/model/exact/spin_transitions.h"

#include "game/pay_table.h"
#include "game/spin_outcome.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace vokarin::odds {
namespace {

// A non-null row must point into payTable itself; the subtraction gives no valid index for a copy.
int rowIndex(const PayRow* row) {
    return row == nullptr ? losingRow : static_cast<int>(row - payTable.data());
}

std::vector<WinningDraw> findWinningDraws() {
    std::vector<WinningDraw> found;
    for (std::int32_t d = 0; d < static_cast<std::int32_t>(faceTable.size()); ++d) {
        for (const PayRow& row : payTable) {
            // Only an offset that carries this face onto a winning number can
            // pay; the spin function decides whether it really does.
            const std::int32_t offset = row.shown - faceTable[static_cast<std::size_t>(d)];
            if (offset < 0) {
                continue;
            }
            const SpinOutcome outcome = settleSpin(offset + 1, d, offset);
            if (outcome.win != nullptr) {
                found.push_back({d, offset, rowIndex(outcome.win)});
            }
        }
    }
    // The walks over this list break at the first offset out of range, so they rely on this order.
    std::sort(found.begin(), found.end(), [](const WinningDraw& a, const WinningDraw& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.faceDraw < b.faceDraw;
    });
    return found;
}

// The smallest offset below `count` that does not make face draw d win, or -1.
std::int32_t losingOffset(std::int32_t d, std::int64_t count) {
    const auto& wins = winningDraws();
    for (std::int32_t offset = 0; offset < count; ++offset) {
        const bool winsHere = std::any_of(wins.begin(), wins.end(), [&](const WinningDraw& w) {
            return w.faceDraw == d && w.offset == offset;
        });
        if (!winsHere) {
            return offset;
        }
    }
    // Not reached from spinTransitions, which calls this only for a face with at least one losing
    // offset below count.
    return -1;
}

// Adds p to the entry with the same counter and row if there is one, so out holds no such pair
// twice.
void addTo(std::vector<Transition>& out, std::int32_t spreadAfter, int row, double p) {
    for (Transition& t : out) {
        if (t.spreadAfter == spreadAfter && t.row == row) {
            t.probability += p;
            return;
        }
    }
    out.push_back({spreadAfter, row, p});
}

} // namespace

const std::vector<WinningDraw>& winningDraws() {
    static const std::vector<WinningDraw> draws = findWinningDraws();
    return draws;
}

double winProbability(std::int32_t spreadBefore) {
    if (spreadBefore < 1) {
        throw std::invalid_argument("winProbability needs a counter of at least 1");
    }
    const std::int64_t count = offsetCount(spreadBefore - 1);
    std::int64_t winning = 0;
    for (const WinningDraw& w : winningDraws()) {
        if (w.offset >= count) {
            break;
        }
        ++winning;
    }
    return static_cast<double>(winning) /
           (static_cast<double>(faceTable.size()) * static_cast<double>(count));
}

void spinTransitions(std::int32_t spreadBefore, std::vector<Transition>& out) {
    if (spreadBefore < 1) {
        throw std::invalid_argument("spinTransitions needs a counter of at least 1");
    }
    out.clear();
    const std::int64_t count = offsetCount(spreadBefore - 1);
    // With spreadBefore 5, count is 4 and each pair weighs 1 / (4 * faces).
    const double each = 1.0 / (static_cast<double>(faceTable.size()) * static_cast<double>(count));
    std::array<std::int64_t, faceTable.size()> winsOfFace{};
    for (const WinningDraw& w : winningDraws()) {
        if (w.offset >= count) {
            break;
        }
        // Settled again with the real counter, because the stored draw does not say where the
        // counter ends up.
        const SpinOutcome outcome = settleSpin(spreadBefore, w.faceDraw, w.offset);
        addTo(out, outcome.spreadAfter, rowIndex(outcome.win), each);
        ++winsOfFace[static_cast<std::size_t>(w.faceDraw)];
    }
    for (std::int32_t d = 0; d < static_cast<std::int32_t>(faceTable.size()); ++d) {
        // With spreadBefore 1 the only offset is 0, so a face that wins there has 1 - 1 = 0 losing
        // draws and losingOffset would return -1.
        const std::int64_t losing = count - winsOfFace[static_cast<std::size_t>(d)];
        if (losing == 0) {
            continue;
        }
        // Every losing offset of a face ends the same way; settle one of them.
        const SpinOutcome outcome = settleSpin(spreadBefore, d, losingOffset(d, count));
        // With count 4 and one winning offset, this adds 3 * each.
        addTo(out, outcome.spreadAfter, rowIndex(outcome.win), each * static_cast<double>(losing));
    }
}

} // namespace vokarin::odds
