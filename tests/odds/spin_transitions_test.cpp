#include "game/pay_table.h"
#include "game/spin_outcome.h"
#include "support/case_name.h"
#include "tools/odds/model/exact/spin_transitions.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace vokarin::odds {
namespace {

using Outcomes = std::map<std::pair<std::int32_t, int>, double>;

Outcomes grouped(std::int32_t spread) {
    std::vector<Transition> moves;
    spinTransitions(spread, moves);
    Outcomes out;
    for (const Transition& t : moves) {
        out[{t.spreadAfter, t.row}] += t.probability;
    }
    return out;
}

// Every face draw with every offset the draw can give, one by one.
Outcomes everyDraw(std::int32_t spread) {
    const std::int64_t count = offsetCount(spread - 1);
    const double each = 1.0 / (10.0 * static_cast<double>(count));
    Outcomes out;
    for (std::int32_t d = 0; d < 10; ++d) {
        for (std::int32_t offset = 0; offset < count; ++offset) {
            const SpinOutcome o = settleSpin(spread, d, offset);
            const int row =
                o.win == nullptr ? losingRow : static_cast<int>(o.win - payTable.data());
            out[{o.spreadAfter, row}] += each;
        }
    }
    return out;
}

class EveryCounter : public ::testing::TestWithParam<std::int32_t> {};

// The grouped outcomes are exactly what drawing every offset gives, on both
// sides of the counters where a non-zero offset starts to land on another
// winning number (113) and where every winning offset is in range (779).
TEST_P(EveryCounter, GroupedOutcomesMatchEveryDraw) {
    const Outcomes expected = everyDraw(GetParam());
    const Outcomes actual = grouped(GetParam());
    ASSERT_EQ(actual.size(), expected.size());
    for (const auto& [key, p] : expected) {
        ASSERT_TRUE(actual.count(key)) << "counter after " << key.first << " row " << key.second;
        EXPECT_NEAR(actual.at(key), p, 1e-12); // the one-by-one sum rounds
    }
}

TEST_P(EveryCounter, ProbabilitiesSumToOne) {
    double sum = 0;
    for (const auto& [key, p] : grouped(GetParam())) {
        sum += p;
    }
    EXPECT_NEAR(sum, 1.0, 1e-15);
}

INSTANTIATE_TEST_SUITE_P(Counters, EveryCounter,
                         ::testing::Values(1, 2, 3, 20, 112, 113, 114, 223, 778, 779, 800),
                         [](const auto& info) {
                             return "Counter" + support::numberName(info.param);
                         });

TEST(WinProbability, IsCertainAtOneAndTwoAndOneInTMinusOneUpTo112) {
    EXPECT_EQ(winProbability(1), 1.0);
    EXPECT_EQ(winProbability(2), 1.0);
    for (std::int32_t s = 3; s <= 112; ++s) {
        EXPECT_DOUBLE_EQ(winProbability(s), 1.0 / (s - 1)) << s;
    }
}

// From 113 on, offset 111 carries every face but 888 onto the next winning
// number: 10 + 9 winning pairs out of 10 * 112.
TEST(WinProbability, CountsTheOffsetThatLandsOnAnotherWinningNumber) {
    EXPECT_DOUBLE_EQ(winProbability(113), 19.0 / 1120.0);
    std::vector<Transition> moves;
    spinTransitions(113, moves);
    bool faceOf111Shows222 = false;
    for (const Transition& t : moves) {
        faceOf111Shows222 |= t.row == 1 && t.spreadAfter == 112 + 5;
    }
    EXPECT_TRUE(faceOf111Shows222);
}

TEST(WinningDraws, AreTheFiftyOnePairsOfAFaceAndAHigherWinningNumber) {
    EXPECT_EQ(winningDraws().size(), 51U);
    EXPECT_EQ(winningDraws().back().offset, 777);
}

TEST(SpinTransitions, RefusesACounterBelowOne) {
    std::vector<Transition> moves;
    EXPECT_THROW(spinTransitions(0, moves), std::invalid_argument);
    EXPECT_THROW(winProbability(-3), std::invalid_argument);
}

} // namespace
} // namespace vokarin::odds
