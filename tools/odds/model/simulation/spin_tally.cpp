#include "tools/odds/model/simulation/spin_tally.h"

#include "game/spin_outcome.h"
#include "game/wrapping.h"

#include <algorithm>

namespace vokarin::odds {

std::uint64_t SpinTally::wins() const {
    std::uint64_t total = 0;
    for (std::uint64_t n : rowWins) {
        total += n;
    }
    return total;
}

std::uint64_t SpinTally::coinsPaid() const {
    std::uint64_t total = 0;
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        total += rowWins[r] * static_cast<std::uint64_t>(payTable[r].coinsWon);
    }
    return total;
}

void SpinTally::add(const SpinTally& other) {
    spins += other.spins;
    for (std::size_t r = 0; r < rowWins.size(); ++r) {
        rowWins[r] += other.rowWins[r];
    }
    for (std::size_t k = 0; k < spreadSeen.size(); ++k) {
        spreadSeen[k] += other.spreadSeen[k];
    }
    for (std::size_t k = 0; k < gapSeen.size(); ++k) {
        gapSeen[k] += other.gapSeen[k];
    }
}

void bookRun(std::int32_t spreadAtStart, std::uint64_t length, const PayRow* win, PlayState& play,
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

void addSpreadSteps(const std::array<std::int64_t, SpinTally::spreadCells + 1>& spreadSteps,
                    SpinTally& tally) {
    std::int64_t running = 0;
    for (std::size_t k = 0; k < SpinTally::spreadCells; ++k) {
        running += spreadSteps[k];
        tally.spreadSeen[k] += static_cast<std::uint64_t>(running);
    }
}

} // namespace vokarin::odds
