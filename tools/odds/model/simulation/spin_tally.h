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
void bookRun(std::int32_t spreadAtStart, std::uint64_t length, const PayRow* win, PlayState& play,
             SpinTally& tally, std::array<std::int64_t, SpinTally::spreadCells + 1>& spreadSteps);

// bookRun inline, for the loops that book a win every few spins without a
// call (the simulator's lanes).
[[gnu::always_inline]] inline void
bookRunInline(std::int32_t spreadAtStart, std::uint64_t length, const PayRow* win, PlayState& play,
              SpinTally& tally, std::array<std::int64_t, SpinTally::spreadCells + 1>& spreadSteps) {
    const std::uint64_t before = play.spinsPlayed;
    const std::int32_t coinsAtStart = play.coins;

    // The counter as a spin begins, as the key counter - 1 read unsigned:
    // along a run of losses the key falls by one a spin and never passes
    // below 0 (a spin begun at 1 or 2 always wins). Cell min(key, last)
    // counts it.
    constexpr std::uint64_t last = SpinTally::spreadCells - 1;
    const std::uint64_t high = static_cast<std::uint32_t>(spreadAtStart - 1U);
    const std::uint64_t low = high - (length - 1);
    if (low < last) {
        const std::uint64_t top = std::min(high, last - 1);
        spreadSteps[low] += 1;
        spreadSteps[top + 1] -= 1;
    }
    if (high >= last) {
        const std::uint64_t inLast = high - std::max(low, last) + 1;
        spreadSteps[last] += static_cast<std::int64_t>(inLast);
        spreadSteps[last + 1] -= static_cast<std::int64_t>(inLast);
    }

    // The coins fall by one a spin; the game wraps them around 32 bits. They
    // reach 0 on a losing spin k of the run when k is the coins at the start
    // (modulo 2^32), or on the last spin after its prize.
    const std::int32_t coins =
        settleCoins(wrappingSub(coinsAtStart,
                                static_cast<std::int32_t>(static_cast<std::uint32_t>(length - 1))),
                    win);
    if (play.spinsToNoCoins == 0) {
        const std::uint64_t k =
            coinsAtStart == 0 ? (1ULL << 32) : static_cast<std::uint32_t>(coinsAtStart);
        if (k < length) {
            play.spinsToNoCoins = before + k;
        } else if (coins == 0) {
            play.spinsToNoCoins = before + length;
        }
    }
    play.coins = coins;

    play.spinsPlayed = before + length;
    tally.spins += length;
    if (win != nullptr) {
        ++tally.rowWins[static_cast<std::size_t>(win - payTable.data())];
        const std::uint64_t gap = play.spinsSinceWin + length;
        ++tally.gapSeen[std::min<std::uint64_t>(gap, SpinTally::gapCells) - 1];
        play.spinsSinceWin = 0;
    } else {
        play.spinsSinceWin += length;
    }
}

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
