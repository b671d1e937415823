#include "game/random_draw.h"
#include "game/spin_outcome.h"
#include "game/wrapping.h"
#include "support/case_name.h"
#include "tools/odds/long_run.h"
#include "tools/odds/simulator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

namespace vokarin::odds {
namespace {

// One spin at a time, booking each as it comes: what playSpins must match.
void playOneByOne(Mt19937Source& random, std::uint64_t count, PlayState& play, SpinTally& tally) {
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint32_t faceOutput = random.next();
        const std::uint32_t offsetOutput = random.next();
        const SpinOutcome outcome = spinOutcome(play.spread, faceOutput, offsetOutput);
        const std::uint32_t key = static_cast<std::uint32_t>(play.spread) - 1u;
        ++tally.spreadSeen[std::min<std::uint32_t>(key, SpinTally::spreadCells - 1)];
        play.spread = outcome.spreadAfter;
        play.coins = wrappingSub(play.coins, 1);
        ++play.spinsPlayed;
        ++play.spinsSinceWin;
        ++tally.spins;
        if (outcome.win != nullptr) {
            play.coins = wrappingAdd(play.coins, outcome.win->coinsWon);
            ++tally.rowWins[static_cast<std::size_t>(outcome.win - payTable.data())];
            ++tally.gapSeen[std::min<std::uint64_t>(play.spinsSinceWin, SpinTally::gapCells) - 1];
            play.spinsSinceWin = 0;
        }
        if (play.coins == 0 && play.spinsToNoCoins == 0) {
            play.spinsToNoCoins = play.spinsPlayed;
        }
    }
}

struct PlayCase {
    std::int32_t spread;
    std::int32_t coins;
    std::uint64_t batch; // spins per call, to carry runs across calls
};

class PlaySpins : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlaySpins, BooksRunsExactlyAsSpinBySpin) {
    const PlayCase c = GetParam();
    Mt19937Source a(42), b(42);
    PlayState fast{c.spread, c.coins}, slow{c.spread, c.coins};
    SpinTally fastTally, slowTally;
    for (int call = 0; call < 40; ++call) {
        playSpins(a, c.batch, fast, fastTally);
        playOneByOne(b, c.batch, slow, slowTally);
    }
    EXPECT_EQ(fast.spread, slow.spread);
    EXPECT_EQ(fast.coins, slow.coins);
    EXPECT_EQ(fast.spinsPlayed, slow.spinsPlayed);
    EXPECT_EQ(fast.spinsSinceWin, slow.spinsSinceWin);
    EXPECT_EQ(fast.spinsToNoCoins, slow.spinsToNoCoins);
    EXPECT_EQ(fastTally.spins, slowTally.spins);
    EXPECT_EQ(fastTally.rowWins, slowTally.rowWins);
    EXPECT_EQ(fastTally.spreadSeen, slowTally.spreadSeen);
    EXPECT_EQ(fastTally.gapSeen, slowTally.gapSeen);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PlaySpins,
    ::testing::Values(PlayCase{20, 50, 1000}, PlayCase{20, 50, 1}, PlayCase{1, 1, 7},
                      PlayCase{3, 2, 13}, PlayCase{600, 5, 500}, PlayCase{0, 0, 250},
                      PlayCase{-5, -3, 250},
                      PlayCase{std::numeric_limits<std::int32_t>::min(), 1, 250},
                      PlayCase{std::numeric_limits<std::int32_t>::max() - 3, 100, 250}),
    [](const auto& info) {
        return "Counter" + testing::numberName(info.param.spread) + "Coins" +
               testing::numberName(info.param.coins) + "Batch" + std::to_string(info.param.batch);
    });

// The long seeded simulation agrees with the exact chain: every figure's
// 95% interval holds the exact value (for this seed; a sound simulator
// misses one figure in twenty on average over seeds).
TEST(Simulate, AgreesWithTheExactChainWithinItsConfidenceIntervals) {
    const LongRun exact = analyseLongRun();
    SimulationRequest request;
    request.spins = 60'000'000;
    request.seed = 2024;
    request.threads = 2;
    const SimulationResult sim = simulate(request);
    EXPECT_TRUE(sim.returnToPlayer.covers(exact.returnToPlayer))
        << sim.returnToPlayer.value << " ± " << sim.returnToPlayer.halfWidth;
    EXPECT_TRUE(sim.hitFrequency.covers(exact.hitFrequency));
    EXPECT_TRUE(sim.meanSpinsBetweenWins.covers(exact.meanSpinsBetweenWins));
    EXPECT_TRUE(sim.takingsPer1000Spins.covers(exact.takingsPer1000Spins));
    EXPECT_TRUE(sim.meanSpread.covers(exact.meanSpread));
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        EXPECT_TRUE(sim.rowProbability[r].covers(exact.rowProbability[r]))
            << "row " << payTable[r].shown << ": " << sim.rowProbability[r].value << " ± "
            << sim.rowProbability[r].halfWidth << " vs " << exact.rowProbability[r];
    }
    // The intervals are tight enough to mean something.
    EXPECT_LT(sim.returnToPlayer.halfWidth, 0.002);
}

TEST(Simulate, GivesTheSameResultOnAnyNumberOfThreads) {
    SimulationRequest request;
    request.spins = 3'000'001;
    request.spread = 7;
    request.coins = 3;
    request.seed = 99;
    request.threads = 1;
    const SimulationResult one = simulate(request);
    request.threads = 3;
    const SimulationResult three = simulate(request);
    EXPECT_EQ(one.tally.rowWins, three.tally.rowWins);
    EXPECT_EQ(one.tally.spreadSeen, three.tally.spreadSeen);
    EXPECT_EQ(one.returnToPlayer.halfWidth, three.returnToPlayer.halfWidth);
    EXPECT_EQ(one.replicationsOutOfCoins, three.replicationsOutOfCoins);
    EXPECT_EQ(one.tally.spins, request.spins);
}

TEST(Simulate, ADifferentSeedGivesDifferentSpins) {
    SimulationRequest request;
    request.spins = 1'000'000;
    const SimulationResult a = simulate(request);
    request.seed = 2;
    const SimulationResult b = simulate(request);
    EXPECT_NE(a.tally.rowWins, b.tally.rowWins);
}

TEST(Simulate, RefusesRequestsOutOfRange) {
    SimulationRequest request;
    request.spins = 0;
    EXPECT_THROW(simulate(request), std::invalid_argument);
    request.spins = maxSimulatedSpins + 1;
    EXPECT_THROW(simulate(request), std::invalid_argument);
    request.spins = 1000;
    request.threads = 0;
    EXPECT_THROW(simulate(request), std::invalid_argument);
}

} // namespace
} // namespace vokarin::odds
