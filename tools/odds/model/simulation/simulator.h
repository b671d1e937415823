#pragma once

#include "game/open_and_save.h"
#include "tools/odds/model/defaults.h"
#include "tools/odds/model/limits.h"
#include "tools/odds/model/simulation/lane_spins.h"
#include "tools/odds/model/simulation/spin_tally.h"
#include "tools/odds/model/statistics.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace vokarin::odds {

struct SimulationRequest {
    std::uint64_t spins = 0;                  // in total, over every replication
    std::int32_t spread = freshSpread;        // the counter as each replication starts
    std::int32_t coins = defaultSessionCoins; // the player's coins as each replication starts
    std::uint64_t seed = 1;
    unsigned threads = 1;
    // How the replications are played (the same tallies with any):
    // defaultLaneKernel() unless set; it must be supported.
    std::optional<LaneKernel> lanes;
    // Called now and then from the calling thread with the share done.
    std::function<void(double)> progress;
};

// The empirical figures with 95% confidence intervals. The spins are split
// into a fixed number of independent replications, each a chain from the
// same start with its own generator; the interval comes from the scatter of
// the replication means, which are independent even though the spins inside
// one replication are not. The split and the seeds depend on the request
// only, so the result is the same for any number of threads.
struct SimulationResult {
    std::uint64_t spins = 0;
    unsigned replications = 0;
    unsigned threads = 0;
    double seconds = 0;
    SpinTally tally; // all replications together

    Estimate returnToPlayer;
    Estimate hitFrequency;
    Estimate meanSpinsBetweenWins;
    Estimate takingsPer1000Spins;
    Estimate meanSpread; // counters outside 1..511 counted as 512
    std::array<Estimate, payTable.size()> rowProbability;

    // Replications whose coins reached exactly 0 at some spin, where the game
    // would have disabled Spin; they play on here as if more coins were put in.
    unsigned replicationsOutOfCoins = 0;
    Estimate spinsToNoCoins; // over the replications that ran out
};

// How many replications a simulation of `spins` spins uses.
unsigned replicationCount(std::uint64_t spins);

// The generator seed of replication r: the game's generator takes a 32-bit
// seed, so each replication gets one mixed from the run's seed and r.
std::uint32_t replicationSeed(std::uint64_t seed, unsigned replication);

SimulationResult simulate(const SimulationRequest& request);

} // namespace vokarin::odds
