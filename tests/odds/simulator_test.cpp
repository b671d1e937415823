#include "game/random_draw.h"
#include "game/spin_outcome.h"
#include "game/wrapping.h"
#include "plain_replications.h"
#include "support/case_name.h"
#include "tools/odds/model/exact/long_run.h"
#include "tools/odds/model/simulation/block_spins.h"
#include "tools/odds/model/simulation/mt19937_block.h"
#include "tools/odds/model/simulation/simulator.h"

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
        const SpinOutcome outcome = spinFromOutputs(play.spread, faceOutput, offsetOutput);
        const std::uint32_t key = static_cast<std::uint32_t>(play.spread) - 1U;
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

void PrintTo(const PlayCase& c, std::ostream* os) {
    *os << "spread " << c.spread << ", coins " << c.coins << ", batch " << c.batch;
}

void expectSamePlay(const PlayState& a, const SpinTally& aTally, const PlayState& b,
                    const SpinTally& bTally) {
    EXPECT_EQ(a.spread, b.spread);
    EXPECT_EQ(a.coins, b.coins);
    EXPECT_EQ(a.spinsPlayed, b.spinsPlayed);
    EXPECT_EQ(a.spinsSinceWin, b.spinsSinceWin);
    EXPECT_EQ(a.spinsToNoCoins, b.spinsToNoCoins);
    EXPECT_EQ(aTally.spins, bTally.spins);
    EXPECT_EQ(aTally.rowWins, bTally.rowWins);
    EXPECT_EQ(aTally.spreadSeen, bTally.spreadSeen);
    EXPECT_EQ(aTally.gapSeen, bTally.gapSeen);
}

class PlaySpins : public ::testing::TestWithParam<PlayCase> {};

TEST_P(PlaySpins, BooksRunsExactlyAsSpinBySpin) {
    const PlayCase c = GetParam();
    Mt19937Source a(42);
    Mt19937Source b(42);
    PlayState fast{c.spread, c.coins};
    PlayState slow{c.spread, c.coins};
    SpinTally fastTally;
    SpinTally slowTally;
    for (int call = 0; call < 40; ++call) {
        playSpins(a, c.batch, fast, fastTally);
        playOneByOne(b, c.batch, slow, slowTally);
    }
    expectSamePlay(fast, fastTally, slow, slowTally);
}

// The block generator's loop against the plain loop on std::mt19937, on
// every kernel the processor has: the same state and tally, bit for bit.
TEST_P(PlaySpins, FromBlocksCountsExactlyAsThePlainLoop) {
    const PlayCase c = GetParam();
    for (Mt19937Block::Kernel kernel : {Mt19937Block::Kernel::portable, Mt19937Block::Kernel::sse2,
                                        Mt19937Block::Kernel::avx2, Mt19937Block::Kernel::avx512}) {
        if (!Mt19937Block::supported(kernel)) {
            continue;
        }
        SCOPED_TRACE(static_cast<int>(kernel));
        Mt19937Block a(42, kernel);
        Mt19937Source b(42);
        PlayState fast{c.spread, c.coins};
        PlayState plain{c.spread, c.coins};
        SpinTally fastTally;
        SpinTally plainTally;
        for (int call = 0; call < 40; ++call) {
            playSpinBlocks(a, c.batch, fast, fastTally);
            playSpins(b, c.batch, plain, plainTally);
        }
        expectSamePlay(fast, fastTally, plain, plainTally);
        // Both have drawn the same number of outputs.
        EXPECT_EQ(a.next(), b.next());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, PlaySpins,
    ::testing::Values(PlayCase{20, 50, 1000}, PlayCase{20, 50, 1}, PlayCase{1, 1, 7},
                      PlayCase{3, 2, 13}, PlayCase{600, 5, 500}, PlayCase{0, 0, 250},
                      PlayCase{-5, -3, 250},
                      PlayCase{std::numeric_limits<std::int32_t>::min(), 1, 250},
                      PlayCase{std::numeric_limits<std::int32_t>::max() - 3, 100, 250},
                      // Just inside and just above the loss scan's range, and
                      // long batches across many blocks.
                      PlayCase{112, 9, 250}, PlayCase{113, 9, 250}, PlayCase{20, 50, 50'000}),
    [](const auto& info) {
        return "Counter" + support::numberName(info.param.spread) + "Coins" +
               support::numberName(info.param.coins) + "Batch" + std::to_string(info.param.batch);
    });

// The loss scan's table says what the game's spin function says: from each
// counter it covers, a spin loses exactly when the offset output is above
// the threshold, whatever the face output.
TEST(LossThresholds, AgreeWithTheSpinFunctionAtAndAroundEveryThreshold) {
    const LossThresholds& table = lossThresholds();
    // The scan must cover the counter a smallest win leaves, or the fast
    // path would hardly ever run.
    ASSERT_GT(table.limit, spreadAfterSmallestWin);
    Mt19937Source random(3);
    for (std::int32_t t = 0; t < table.limit; ++t) {
        const std::uint32_t last = table.lastZeroOutput[static_cast<std::size_t>(t)];
        std::vector<std::uint32_t> offsets = {0, last, 0xffffffffU};
        if (last != 0xffffffffU) {
            offsets.push_back(last + 1);
        }
        for (int i = 0; i < 20; ++i) {
            offsets.push_back(random.next());
        }
        for (std::uint32_t offset : offsets) {
            for (std::int32_t d = 0; d < 10; ++d) {
                // A face output that draws d.
                const auto face =
                    static_cast<std::uint32_t>((static_cast<std::uint64_t>(d) << 32) / 10 + 1);
                ASSERT_EQ(drawFrom(face, 10), d);
                const SpinOutcome outcome = spinFromOutputs(t + 1, face, offset);
                EXPECT_EQ(outcome.win == nullptr, offset > last)
                    << "counter " << t + 1 << ", face draw " << d << ", offset output " << offset;
                if (outcome.win == nullptr) {
                    EXPECT_EQ(outcome.spreadAfter, t);
                }
            }
        }
    }
}

// Every replication of the simulator counts what the plain loop counts
// from that replication's seed.
TEST(Simulate, CountsExactlyWhatThePlainLoopCountsPerReplication) {
    SimulationRequest request;
    request.spins = 2'000'003;
    request.spread = 20;
    request.coins = 50;
    request.seed = 17;
    request.threads = 4;
    expectThePlainLoopsCounts(request, simulate(request));
}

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
