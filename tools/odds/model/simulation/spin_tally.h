#pragma once

#include "game/pay_table.h"
#include "game/spin_outcome.h"
#include "game/wrapping.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vokarin::odds {

// What a run of simulated spins counts. Cell k of spreadSeen counts spins
// begun with the counter at k + 1; its last cell also takes every counter
// outside 1..spreadCells - 1. Cell k of gapSeen counts wins that came k + 1
// spins after the previous one (or after the start); the last cell takes
// every longer gap.
struct SpinTally {
    static constexpr std::size_t spreadCells = 512;
    static constexpr std::size_t gapCells = 512;

    std::uint64_t spins = 0;
    std::array<std::uint64_t, payTable.size()> rowWins{};
    std::array<std::uint64_t, spreadCells> spreadSeen{}; // the counter as each spin began
    std::array<std::uint64_t, gapCells> gapSeen{};       // spins from one win to the next

    [[nodiscard]] std::uint64_t wins() const;
    [[nodiscard]] std::uint64_t coinsPaid() const;
    void add(const SpinTally& other);
};

// The player's side of a run: the counter and the coins as the game keeps
// them, and when the coins first reached exactly 0 (where the game stops).
struct PlayState {
    std::int32_t spread = 0;
    std::int32_t coins = 0;
    std::uint64_t spinsSinceWin = 0;
    std::uint64_t spinsPlayed = 0;
    std::uint64_t spinsToNoCoins = 0; // 0 while the coins have not reached 0
};

// Books a run of `length` spins of which all but possibly the last lost: the
// counter began the run at `spreadAtStart` and fell by one each spin. `win`
// is the last spin's pay row, or nullptr when the run ended with a loss
// (only at the end of a batch of spins). Out of line: it runs once a win.
// (The lanes book their runs with the same steps, inline: run_booking.h.)
void bookRun(std::int32_t spreadAtStart, std::uint64_t length, const PayRow* win, PlayState& play,
             SpinTally& tally, std::array<std::int64_t, SpinTally::spreadCells + 1>& spreadSteps);

// Adds the counter histogram kept as steps (a difference array) to the tally.
void addSpreadSteps(const std::array<std::int64_t, SpinTally::spreadCells + 1>& spreadSteps,
                    SpinTally& tally);

// Plays `count` spins on the game's own spin function, drawing the face and
// then the offset from `random` as the game does, and counts them. Between
// two wins the counter and the coins each fall by one a spin, so the loop
// itself only plays; a run of losses is booked in one go when it ends. Kept
// inline so the generator and the spin arithmetic compile into one loop.
template <class Source>
inline void playSpins(Source& random, std::uint64_t count, PlayState& play, SpinTally& tally) {
    std::array<std::int64_t, SpinTally::spreadCells + 1> spreadSteps{};
    std::int32_t spread = play.spread;
    std::uint64_t left = count;
    while (left > 0) {
        const std::int32_t runStart = spread;
        const std::uint64_t runLeft = left;
        const PayRow* win = nullptr;
        do {
            const SpinOutcome outcome = drawSpin(spread, [&random] { return random.next(); });
            --left;
            spread = outcome.spreadAfter;
            win = outcome.win;
        } while (win == nullptr && left > 0);
        bookRun(runStart, runLeft - left, win, play, tally, spreadSteps);
    }
    play.spread = spread;
    addSpreadSteps(spreadSteps, tally);
}

} // namespace vokarin::odds
