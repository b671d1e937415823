/*
 * Books runs of spins and adds up tallies. bookRun keeps each run's counters as steps in the
 * caller's array, and spreadSeen lacks them until addSpreadSteps sums that array, once, after the
 * last run.
 */
#include "tools/odds/model/simulation/spin_tally.h"

#include "tools/odds/model/simulation/run_booking.h"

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
    bookRunSpreads(spreadAtStart, length, spreadSteps);
    // Needs coins and spinsPlayed from before the run: with 100 spins played, 5 coins and a losing
    // run of 8, k is 5 and the result 105.
    if (play.spinsToNoCoins == 0) {
        const std::uint64_t k = spinOfNoCoins(play.coins, length, win);
        if (k != 0) {
            play.spinsToNoCoins = play.spinsPlayed + k;
        }
    }
    play.coins = coinsAfterRun(play.coins, length, win);
    play.spinsPlayed += length;
    tally.spins += length;
    if (win != nullptr) {
        // The row is found by pointer distance, so win must point into payTable.
        ++tally.rowWins[static_cast<std::size_t>(win - payTable.data())];
        const std::uint64_t gap = play.spinsSinceWin + length;
        // A gap of 600 lands in the last cell, 511.
        ++tally.gapSeen[std::min<std::uint64_t>(gap, SpinTally::gapCells) - 1];
        play.spinsSinceWin = 0;
    } else {
        play.spinsSinceWin += length;
    }
}

void addSpreadSteps(const std::array<std::int64_t, SpinTally::spreadCells + 1>& spreadSteps,
                    SpinTally& tally) {
    // A run of 3 begun at counter 5 left +1 in cell 2 and -1 in cell 5, so the running sum counts
    // it in cells 2, 3 and 4.
    std::int64_t running = 0;
    for (std::size_t k = 0; k < SpinTally::spreadCells; ++k) {
        running += spreadSteps[k];
        tally.spreadSeen[k] += static_cast<std::uint64_t>(running);
    }
}

} // namespace vokarin::odds
