#include "support/case_name.h"
#include "tools/odds/model/exact/first_win.h"

#include <gtest/gtest.h>

namespace vokarin::odds {
namespace {

struct WaitCase {
    std::int32_t spread;
    std::vector<double> probability;
};

class WaitFromSpread : public ::testing::TestWithParam<WaitCase> {};

// By hand: from 1 or 2 the first spin wins for certain; from 3 the first
// spin wins one time in two (one offset in two), else the second is from 2.
// Below 113 the chance at s is 1/(s - 1), which makes the wait from s
// uniform over 1..s-1.
TEST_P(WaitFromSpread, IsTheHandComputedDistribution) {
    const WaitForWin wait = waitFromSpread(GetParam().spread);
    const auto& expected = GetParam().probability;
    ASSERT_EQ(wait.probability.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(wait.probability[k], expected[k], 1e-15) << "spin " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(SmallCounters, WaitFromSpread,
                         ::testing::Values(WaitCase{1, {1.0}}, WaitCase{2, {1.0}},
                                           WaitCase{3, {0.5, 0.5}},
                                           WaitCase{5, {0.25, 0.25, 0.25, 0.25}}),
                         [](const auto& info) {
                             return "Counter" + support::numberName(info.param.spread);
                         });

TEST(WaitFromSpread, FromTwentyIsUniformOverNineteenSpins) {
    const WaitForWin wait = waitFromSpread(20);
    ASSERT_EQ(wait.probability.size(), 19U);
    for (double p : wait.probability) {
        EXPECT_NEAR(p, 1.0 / 19, 1e-15);
    }
    EXPECT_NEAR(wait.mean, 10.0, 1e-12);
    EXPECT_EQ(wait.quantile(0.5), 10);
}

TEST(WaitFromSpread, RefusesCountersOutsideItsRange) {
    EXPECT_THROW(waitFromSpread(0), std::invalid_argument);
    EXPECT_THROW(waitFromSpread(maxFirstWinStart + 1), std::invalid_argument);
}

} // namespace
} // namespace vokarin::odds
