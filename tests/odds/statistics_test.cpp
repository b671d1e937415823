#include "support/case_name.h"
#include "tools/odds/statistics.h"

#include <cmath>
#include <gtest/gtest.h>

namespace vokarin::odds {
namespace {

struct CriticalCase {
    double degrees;
    double value; // from published chi-square tables, 99%
};

class ChiSquareCritical : public ::testing::TestWithParam<CriticalCase> {};

TEST_P(ChiSquareCritical, MatchesTheTables) {
    EXPECT_NEAR(chiSquareCritical(0.99, GetParam().degrees), GetParam().value, 2e-3);
    EXPECT_NEAR(chiSquareUpperTail(GetParam().value, GetParam().degrees), 0.01, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Tables, ChiSquareCritical,
                         ::testing::Values(CriticalCase{1, 6.635}, CriticalCase{9, 21.666},
                                           CriticalCase{18, 34.805}, CriticalCase{100, 135.807}),
                         [](const auto& info) {
                             return "Degrees" +
                                    std::to_string(static_cast<int>(info.param.degrees));
                         });

TEST(Statistics, NormalAndStudentQuantiles) {
    EXPECT_NEAR(normalQuantile(0.995), 2.575829, 1e-6);
    EXPECT_NEAR(normalQuantile(0.975), 1.959964, 1e-6);
    EXPECT_NEAR(studentT975(1), 12.706, 1e-3);
    EXPECT_NEAR(studentT975(9), 2.262, 1e-3);
    EXPECT_NEAR(studentT975(239), 1.970, 1e-3);
}

TEST(ReplicateMean, GivesTheStudentInterval) {
    // Mean 2; squared deviations 1 + 0 + 0 + 1 over n - 1 = 3 give the sample
    // sd sqrt(2/3); n = 4: half-width t(3) * sqrt(2/3) / sqrt(4).
    const Estimate e = replicateMean({1, 2, 2, 3});
    EXPECT_DOUBLE_EQ(e.value, 2.0);
    EXPECT_NEAR(e.halfWidth, 3.1824 * std::sqrt(2.0 / 3.0) / 2.0, 1e-4);
    EXPECT_TRUE(e.covers(2.0));
    EXPECT_FALSE(e.covers(4.0));
}

} // namespace
} // namespace vokarin::odds
