#pragma once

#include "tools/odds/model/simulation/mt19937_block.h"
#include "tools/odds/model/simulation/simulator.h"
#include "tools/odds/model/simulation/spin_tally.h"

#include <gtest/gtest.h>

namespace vokarin::odds {

// Checks that `sim` counts exactly what the plain loop counts over every
// replication of `request`, each from its own seed and share of the spins.
inline void expectThePlainLoopsCounts(const SimulationRequest& request,
                                      const SimulationResult& sim) {
    const unsigned count = replicationCount(request.spins);
    ASSERT_EQ(sim.replications, count);
    SpinTally plain;
    unsigned outOfCoins = 0;
    for (unsigned r = 0; r < count; ++r) {
        Mt19937Source random(replicationSeed(request.seed, r));
        PlayState play{request.spread, request.coins};
        playSpins(random, request.spins / count + (r < request.spins % count ? 1 : 0), play, plain);
        outOfCoins += play.spinsToNoCoins != 0 ? 1 : 0;
    }
    EXPECT_EQ(sim.tally.spins, plain.spins);
    EXPECT_EQ(sim.tally.rowWins, plain.rowWins);
    EXPECT_EQ(sim.tally.spreadSeen, plain.spreadSeen);
    EXPECT_EQ(sim.tally.gapSeen, plain.gapSeen);
    EXPECT_EQ(sim.replicationsOutOfCoins, outOfCoins);
}

} // namespace vokarin::odds
