#include "game/random_draw.h"
#include "plain_replications.h"
#include "scoped_variable.h"
#include "tools/odds/model/simulation/lane_spins.h"
#include "tools/odds/model/simulation/mt19937_block.h"
#include "tools/odds/model/simulation/simulator.h"
#include "tools/odds/model/simulation/spin_tally.h"

#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace vokarin::odds {
namespace {

struct LaneCase {
    const char* name;
    std::uint64_t spins;
    std::int32_t spread;
    std::int32_t coins;
    std::uint64_t seed;
    unsigned threads;
};

void PrintTo(const LaneCase& c, std::ostream* os) {
    *os << c.name;
}

class SimulatorLanes : public ::testing::TestWithParam<std::tuple<LaneKernel, LaneCase>> {};

// Each replication played in a lane counts what the plain loop counts from
// that replication's seed, every replication's figures kept apart.
TEST_P(SimulatorLanes, CountExactlyWhatThePlainLoopCountsPerReplication) {
    const auto [kernel, c] = GetParam();
    if (!laneKernelSupported(kernel)) {
        GTEST_SKIP() << "this processor has no " << laneKernelName(kernel);
    }
    SimulationRequest request;
    request.spins = c.spins;
    request.spread = c.spread;
    request.coins = c.coins;
    request.seed = c.seed;
    request.threads = c.threads;
    request.lanes = kernel;
    const SimulationResult sim = simulate(request);
    expectThePlainLoopsCounts(request, sim);
    // The figures from the replications one by one: the same as without lanes.
    request.lanes = LaneKernel::none;
    const SimulationResult alone = simulate(request);
    EXPECT_EQ(sim.returnToPlayer.value, alone.returnToPlayer.value);
    EXPECT_EQ(sim.returnToPlayer.halfWidth, alone.returnToPlayer.halfWidth);
    EXPECT_EQ(sim.meanSpread.halfWidth, alone.meanSpread.halfWidth);
    EXPECT_EQ(sim.spinsToNoCoins.value, alone.spinsToNoCoins.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimulatorLanes,
    ::testing::Combine(::testing::Values(LaneKernel::sse2, LaneKernel::avx2, LaneKernel::avx512),
                       ::testing::Values(
                           // 15 replications: one lane of the last group idle at 16 lanes,
                           // a half-empty group at 8; spins that do not divide evenly.
                           LaneCase{"FifteenReplications", 983'047, 20, 50, 17, 1},
                           // 45 replications on 3 threads, from a certain win and one coin.
                           LaneCase{"FromACounterOfOne", 2'949'121, 1, 1, 5, 3},
                           // 240 replications, above the loss scan's range at first; each
                           // lane group plays two turns, on whichever of the 4 threads is free.
                           LaneCase{"AboveTheScansRange", 20'000'013, 300, 10, 99, 4},
                           // Counters of 0 and below fall on without end: always outside it.
                           LaneCase{"FromACounterOfZero", 655'363, 0, 3, 2, 2},
                           // Fewer spins than a block: the run ends inside the first one.
                           LaneCase{"TenShortReplications", 2'003, 20, 50, 1, 2},
                           // 17 replications: a group of one lane after a full one at 16
                           // lanes; more threads than groups; the largest seed.
                           LaneCase{"SeventeenReplications", 1'114'129, 20, 50,
                                    0xffff'ffff'ffff'ffffULL, 5},
                           // Coins that wrap past 2^31 and never reach 0; a high start.
                           LaneCase{"CoinsThatWrap", 1'966'087, 4'000, 2'147'483'600, 123, 2})),
    [](const ::testing::TestParamInfo<std::tuple<LaneKernel, LaneCase>>& info) {
        return std::string(laneKernelName(std::get<0>(info.param))) + "_" +
               std::get<1>(info.param).name;
    });

// playLanes on its own: lanes with very different spins (none, less than a
// block, a block and one more, many), each from a play state and tally
// already under way (coins about to run out, spins since a win, spins
// before), end with the play state and tally that playSpins leaves.
TEST(SimulatorLanes, LeaveEachLanesPlayAndTallyAsThePlainLoop) {
    const std::vector<std::uint64_t> spins = {
        0,      1,    311, 312,   313,   5'000,  100'003,
        7,      624,  2,   9'999, 1'249, 40'000, std::uint64_t{312} * 7,
        65'536, 3'000};
    for (LaneKernel kernel : {LaneKernel::sse2, LaneKernel::avx2, LaneKernel::avx512}) {
        if (!laneKernelSupported(kernel)) {
            continue;
        }
        SCOPED_TRACE(std::string(laneKernelName(kernel)));
        const unsigned count = laneCount(kernel);
        std::vector<std::uint32_t> seeds(count);
        std::vector<PlayState> plays(count);
        std::vector<SpinTally> tallies(count);
        std::vector<PlayState*> playPointers(count);
        std::vector<SpinTally*> tallyPointers(count);
        for (unsigned j = 0; j < count; ++j) {
            seeds[j] = 1000 + 17 * j;
            // A first stretch played by the plain loop, from a counter that
            // may be above the tables' range or below 1, with few coins.
            Mt19937Source warmUp(seeds[j] + 1);
            plays[j] = {static_cast<std::int32_t>(j * 40) - 20, static_cast<std::int32_t>(j % 4)};
            playSpins(warmUp, 50 + j, plays[j], tallies[j]);
            playPointers[j] = &plays[j];
            tallyPointers[j] = &tallies[j];
        }
        std::vector<PlayState> expected = plays;
        std::vector<SpinTally> expectedTallies = tallies;
        for (unsigned j = 0; j < count; ++j) {
            Mt19937Source random(seeds[j]);
            playSpins(random, spins[j], expected[j], expectedTallies[j]);
        }
        std::atomic<std::uint64_t> done{0};
        const std::atomic<bool> stopping{false};
        playLanes(kernel, {count, seeds.data(), spins.data(), playPointers.data(),
                           tallyPointers.data(), &done, &stopping});
        std::uint64_t total = 0;
        for (unsigned j = 0; j < count; ++j) {
            SCOPED_TRACE(j);
            total += spins[j];
            EXPECT_EQ(plays[j].spread, expected[j].spread);
            EXPECT_EQ(plays[j].coins, expected[j].coins);
            EXPECT_EQ(plays[j].spinsSinceWin, expected[j].spinsSinceWin);
            EXPECT_EQ(plays[j].spinsPlayed, expected[j].spinsPlayed);
            EXPECT_EQ(plays[j].spinsToNoCoins, expected[j].spinsToNoCoins);
            EXPECT_EQ(tallies[j].spins, expectedTallies[j].spins);
            EXPECT_EQ(tallies[j].rowWins, expectedTallies[j].rowWins);
            EXPECT_EQ(tallies[j].spreadSeen, expectedTallies[j].spreadSeen);
            EXPECT_EQ(tallies[j].gapSeen, expectedTallies[j].gapSeen);
        }
        EXPECT_EQ(done.load(), total);
    }
}

// VOKARIN_SIMULATOR_LANES forces the kernel a request that names none
// plays with; unset, the fastest there is, never the SSE2 lanes (slower
// than none). Each forced kernel counts what the plain loop counts.
TEST(SimulatorLanes, TheVariableForcesTheKernelAndEachCountsAsThePlainLoop) {
    for (LaneKernel kernel :
         {LaneKernel::none, LaneKernel::sse2, LaneKernel::avx2, LaneKernel::avx512}) {
        const std::string name(laneKernelName(kernel));
        SCOPED_TRACE(name);
        const ScopedVariable set("VOKARIN_SIMULATOR_LANES", name.c_str());
        SimulationRequest request;
        request.spins = 1'048'583;
        request.seed = 77;
        request.threads = 2;
        if (!laneKernelSupported(kernel)) {
            EXPECT_THROW((void)defaultLaneKernel(), std::invalid_argument);
            EXPECT_THROW((void)simulate(request), std::invalid_argument);
            continue;
        }
        EXPECT_EQ(defaultLaneKernel(), kernel);
        expectThePlainLoopsCounts(request, simulate(request));
    }
    {
        const ScopedVariable set("VOKARIN_SIMULATOR_LANES", "");
        const LaneKernel chosen = defaultLaneKernel();
        EXPECT_NE(chosen, LaneKernel::sse2);
        for (LaneKernel faster : {LaneKernel::avx512, LaneKernel::avx2}) {
            if (faster == chosen) {
                break;
            }
            EXPECT_FALSE(laneKernelSupported(faster)) << laneKernelName(faster);
        }
    }
    const ScopedVariable set("VOKARIN_SIMULATOR_LANES", "avx1024");
    EXPECT_THROW((void)defaultLaneKernel(), std::invalid_argument);
}

TEST(SimulatorLanes, RefuseAKernelThisProcessorCannotRunOrARunTooWide) {
    for (LaneKernel kernel : {LaneKernel::sse2, LaneKernel::avx2, LaneKernel::avx512}) {
        SimulationRequest request;
        request.spins = 1000;
        request.lanes = kernel;
        if (!laneKernelSupported(kernel)) {
            EXPECT_THROW((void)simulate(request), std::invalid_argument);
        }
    }
    EXPECT_THROW(playLanes(LaneKernel::none, {}), std::invalid_argument);
    LaneRun tooWide;
    tooWide.count = 17;
    EXPECT_THROW(playLanes(LaneKernel::avx512, tooWide), std::invalid_argument);
    EXPECT_EQ(laneCount(LaneKernel::none), 1U);
    EXPECT_EQ(laneCount(LaneKernel::avx512), 16U);
}

} // namespace
} // namespace vokarin::odds
