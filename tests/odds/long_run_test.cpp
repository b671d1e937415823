#include "game/spin_outcome.h"
#include "tools/odds/model/exact/first_win.h"
#include "tools/odds/model/exact/long_run.h"
#include "tools/odds/model/exact/spin_transitions.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace vokarin::odds {
namespace {

class LongRunTest : public ::testing::Test {
protected:
    static const LongRun& run() {
        static const LongRun solved = analyseLongRun();
        return solved;
    }
};

TEST_F(LongRunTest, StationaryDistributionSumsToOneAndNeglectsAlmostNothing) {
    EXPECT_NEAR(run().probabilitySum, 1.0, 1e-12);
    EXPECT_LT(run().transitionSumError, 1e-14);
    EXPECT_LT(run().balanceResidual, 1e-15);
    EXPECT_LT(run().neglectedBound, 1e-12);
    EXPECT_LT(run().escapePerSpin, run().neglectedBound);
    // Nothing but the start can leave the counter at 1.
    EXPECT_EQ(run().stationary[1], 0.0);
}

// pi P = pi, checked against the spin's own transitions.
TEST_F(LongRunTest, IsStationaryUnderTheSpin) {
    const LongRun& r = run();
    std::vector<double> after(r.stationary.size(), 0.0);
    std::vector<Transition> moves;
    for (std::int32_t s = 1; s <= r.bound; ++s) {
        spinTransitions(s, moves);
        for (const Transition& t : moves) {
            if (t.spreadAfter <= r.bound) {
                after[static_cast<std::size_t>(t.spreadAfter)] +=
                    r.stationary[static_cast<std::size_t>(s)] * t.probability;
            }
        }
    }
    double worst = 0;
    for (std::size_t s = 1; s < after.size(); ++s) {
        worst = std::max(worst, std::fabs(after[s] - r.stationary[s]));
    }
    EXPECT_LT(worst, 1e-15);
}

TEST_F(LongRunTest, ALargerBoundChangesNothing) {
    const LongRun wider = solveLongRun(run().bound * 2);
    EXPECT_NEAR(wider.returnToPlayer, run().returnToPlayer, 1e-13);
    EXPECT_NEAR(wider.hitFrequency, run().hitFrequency, 1e-13);
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        EXPECT_NEAR(wider.rowProbability[r], run().rowProbability[r], 1e-14);
    }
}

TEST_F(LongRunTest, TooSmallABoundIsSeenInTheNeglectedProbability) {
    EXPECT_GT(solveLongRun(100).neglectedBound, 1e-6);
}

// Two ways to the mean gap between wins: the renewal identity 1 / hit
// frequency, and the wait from where each win leaves the counter.
TEST_F(LongRunTest, MeanWinGapIsTheReciprocalOfTheHitFrequency) {
    const WaitForWin gaps = winGaps(run());
    EXPECT_NEAR(gaps.mean, run().meanSpinsBetweenWins, 1e-9);
    double sum = 0;
    for (double p : gaps.probability) {
        sum += p;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12);
}

TEST_F(LongRunTest, FiguresAgreeWithEachOther) {
    const LongRun& r = run();
    double hit = 0;
    double paid = 0;
    for (std::size_t row = 0; row < payTable.size(); ++row) {
        hit += r.rowProbability[row];
        paid += r.rowProbability[row] * payTable[row].coinsWon;
    }
    EXPECT_DOUBLE_EQ(r.hitFrequency, hit);
    EXPECT_DOUBLE_EQ(r.returnToPlayer, paid);
    EXPECT_NEAR(r.takingsPer1000Spins, 1000 * (1 - paid), 1e-9);
    // Below 113 only offset 0 wins, so each face pays its own row and the
    // rows of the once-in-ten faces come out nearly equal.
    EXPECT_NEAR(r.rowProbability[3], r.rowProbability[7], 1e-6);
}

// The hit frequency again, with each counter's chance of a win counted by
// brute force through the game's spin function over every face draw and
// every offset, apart from the tool's own tables of winning draws.
TEST_F(LongRunTest, HitFrequencyMatchesWinsCountedThroughTheSpinFunction) {
    const LongRun& r = run();
    double hit = 0;
    for (std::int32_t s = 1; s <= r.bound; ++s) {
        const std::int32_t offsets = std::max(s - 1, 1);
        std::int64_t wins = 0;
        for (std::int32_t d = 0; d < static_cast<std::int32_t>(faceTable.size()); ++d) {
            for (std::int32_t offset = 0; offset < offsets; ++offset) {
                wins += settleSpin(s, d, offset).win != nullptr ? 1 : 0;
            }
        }
        hit += r.stationary[static_cast<std::size_t>(s)] * static_cast<double>(wins) /
               (static_cast<double>(faceTable.size()) * static_cast<double>(offsets));
    }
    EXPECT_NEAR(r.hitFrequency, hit, 1e-13);
    // The figure docs/odds-tool.md quotes.
    EXPECT_NEAR(r.returnToPlayer, 0.7032701668, 1e-10);
}

// Each row's share of the return, with the row's chance a spin counted by
// brute force through the game's spin function over every face draw and
// every offset, apart from the tool's own tables of winning draws.
TEST_F(LongRunTest, ReturnSharesMatchWinsCountedThroughTheSpinFunction) {
    const LongRun& r = run();
    std::vector<double> rowChance(payTable.size(), 0.0);
    for (std::int32_t s = 1; s <= r.bound; ++s) {
        const std::int32_t offsets = std::max(s - 1, 1);
        std::vector<std::int64_t> wins(payTable.size(), 0);
        for (std::int32_t d = 0; d < static_cast<std::int32_t>(faceTable.size()); ++d) {
            for (std::int32_t offset = 0; offset < offsets; ++offset) {
                if (const PayRow* win = settleSpin(s, d, offset).win; win != nullptr) {
                    ++wins[static_cast<std::size_t>(win - payTable.data())];
                }
            }
        }
        for (std::size_t row = 0; row < payTable.size(); ++row) {
            rowChance[row] +=
                r.stationary[static_cast<std::size_t>(s)] * static_cast<double>(wins[row]) /
                (static_cast<double>(faceTable.size()) * static_cast<double>(offsets));
        }
    }
    double paid = 0;
    for (std::size_t row = 0; row < payTable.size(); ++row) {
        paid += rowChance[row] * payTable[row].coinsWon;
    }
    for (std::size_t row = 0; row < payTable.size(); ++row) {
        EXPECT_NEAR(r.returnShare(row), rowChance[row] * payTable[row].coinsWon / paid, 1e-12)
            << "row " << row;
    }
    // The top row's share as the sample in docs/odds-tool.md quotes it.
    EXPECT_NEAR(r.returnShare(payTable.size() - 1), 0.3175, 5e-5);
}

TEST(LongRun, RefusesABoundBelowTheResetCounter) {
    EXPECT_THROW(solveLongRun(20), std::invalid_argument);
}

} // namespace
} // namespace vokarin::odds
