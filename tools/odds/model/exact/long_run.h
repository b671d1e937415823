#pragma once

#include "game/pay_table.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vokarin::odds {

// The long-run behaviour of the machine: the odds counter as a Markov chain,
// solved exactly on the counters 1..bound.
struct LongRun {
    std::int32_t bound = 0;         // the highest counter the chain keeps
    double escapePerSpin = 0;       // probability per spin that a win jumps past bound
    double neglectedBound = 0;      // bound on the stationary probability above bound
    double probabilitySum = 0;      // of the stationary distribution
    double transitionSumError = 0;  // worst |sum of a spin's probabilities - 1| over the counters
    double balanceResidual = 0;     // worst |(pi P)(s) - pi(s)|, escapes past the bound included
    std::vector<double> stationary; // indexed by counter, 0..bound (entry 0 unused)

    std::array<double, payTable.size()> rowProbability{}; // per spin
    double hitFrequency = 0;                              // winning spins per spin
    double returnToPlayer = 0;                            // coins paid per coin played
    double meanSpinsBetweenWins = 0;
    double takingsPer1000Spins = 0;
    double meanSpread = 0; // the counter as a spin begins

    // Share of the return that row r pays.
    [[nodiscard]] double returnShare(std::size_t r) const {
        return rowProbability[r] * payTable[r].coinsWon / returnToPlayer;
    }
    // The lowest counter at or below which a share q of the long run's spins
    // begin (bound when the kept distribution never reaches q).
    [[nodiscard]] std::int32_t spreadQuantile(double q) const;
    // The counter the long run's spins most often begin at (the lowest of equals).
    [[nodiscard]] std::int32_t spreadMode() const;
};

// The smallest bound that neglects less than 1e-13 of the long run (256
// still leaves about 2e-8); the analysis starts there.
inline constexpr std::int32_t settledChainBound = 512;

// Solves the chain with every counter up to `bound` kept.
LongRun solveLongRun(std::int32_t bound);

// Solves the chain from settledChainBound on, doubling the bound until the
// probability it neglects is below `neglectLimit`.
LongRun analyseLongRun(double neglectLimit = 1e-13);

} // namespace vokarin::odds
