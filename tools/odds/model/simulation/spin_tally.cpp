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
    bookRunInline(spreadAtStart, length, win, play, tally, spreadSteps);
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
