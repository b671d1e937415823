#pragma once

#include "game/spin_outcome.h"
#include "tools/odds/model/simulation/mt19937_block.h"
#include "tools/odds/model/simulation/spin_tally.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vokarin::odds {

// Where a losing spin can be told from the offset output alone. Below a
// counter of `limit` (after the decrement, and at least 0) every face wins
// with offset 0, no face wins with any other offset, and a loss leaves the
// counter where the decrement put it; so a spin loses exactly when its
// offset draw is not 0, that is when the offset output is above
// lastZeroOutput[counter]. Found by asking the game's spin arithmetic and
// draw, so the table follows them; `limit` is 0 if they do not work so.
//
// A win in that range settles by its face draw d alone: the counter after
// it is (counter & keep[d]) + add[d] (keep all ones where the face raises
// the counter, 0 where it resets it) and it pays payTable[row[d]]. The
// table is read off the game's settleSpin for every face and every counter
// in range, and `limit` stops where it would not hold; the simulator's
// lanes settle wins with it, without a branch.
struct LossThresholds {
    static constexpr std::int32_t cells = 256;
    static constexpr std::size_t faceCells = 16; // the face draws, padded to a vector
    std::int32_t limit = 0;                      // at most `cells`
    std::array<std::uint32_t, cells> lastZeroOutput{};
    std::int32_t faces = 0; // face draws 0..faces - 1, at most faceCells
    std::array<std::uint32_t, faceCells> keep{};
    std::array<std::uint32_t, faceCells> add{};
    std::array<std::uint32_t, faceCells> row{};
};

// The table, computed on first use.
const LossThresholds& lossThresholds();

// Plays `count` spins exactly as playSpins does on a std::mt19937 with the
// same seed as `random`, with the same tally and state afterwards, but
// faster: between two wins the counter falls by one a spin, so a run of
// losses is found by comparing offset outputs against the thresholds, spin
// after spin in the generator's block, and only a win (or a spin outside
// the thresholds' range) goes through the game's spin function.
inline void playSpinBlocks(Mt19937Block& random, std::uint64_t count, PlayState& play,
                           SpinTally& tally) {
    const LossThresholds& thresholds = lossThresholds();
    const std::uint32_t* lastZero = thresholds.lastZeroOutput.data();
    std::array<std::int64_t, SpinTally::spreadCells + 1> spreadSteps{};
    std::int32_t spread = play.spread;
    std::int32_t runStart = spread;
    std::uint64_t runLength = 0;
    std::uint64_t left = count;
    while (left > 0) {
        if (random.pendingCount() == 0) {
            random.refill();
        }
        if (spread >= 1 && spread - 1 < thresholds.limit && random.pendingCount() >= 2) {
            const std::int32_t counter = spread - 1;
            // The counter stays in range as it falls; a counter of 1 or 0
            // always draws offset 0, so the scan stops there at the latest.
            const std::uint32_t* outputs = random.pending();
            const std::uint64_t spins = std::min<std::uint64_t>(random.pendingCount() / 2, left);
            std::uint64_t losses = 0;
            while (losses < spins && outputs[2 * losses + 1] > lastZero[counter - losses]) {
                ++losses;
            }
            random.take(2 * losses);
            spread -= static_cast<std::int32_t>(losses);
            runLength += losses;
            left -= losses;
            if (losses == spins) {
                continue;
            }
        }
        const SpinOutcome outcome = drawSpin(spread, [&random] { return random.next(); });
        --left;
        ++runLength;
        spread = outcome.spreadAfter;
        if (outcome.win != nullptr) {
            bookRun(runStart, runLength, outcome.win, play, tally, spreadSteps);
            runStart = spread;
            runLength = 0;
        }
    }
    if (runLength > 0) {
        bookRun(runStart, runLength, nullptr, play, tally, spreadSteps);
    }
    play.spread = spread;
    addSpreadSteps(spreadSteps, tally);
}

} // namespace vokarin::odds
