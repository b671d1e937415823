#include "support/case_name.h"
#include "tools/odds/model/exact/first_win.h"
#include "tools/odds/model/statistics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

namespace vokarin::odds {
namespace {

// A value from a published table, at the argument it is tabulated for.
struct Tabulated {
    // Degrees of freedom in the chi-square and Student suites, a cumulative probability in the
    // normal one.
    double argument;
    double value;
};

// GoogleTest accepts only letters, digits and underscores in a case name, and names must be unique
// within a suite. 0.975 prints as "0.975000", loses its trailing zeros and becomes "0_975".
std::string nameOf(const char* prefix, double argument) {
    std::string name = prefix + std::to_string(argument);
    // The decimal point stops the stripping, so 100 goes from "100.000000" to "100." and keeps its
    // own zeros; the point left over is dropped at the end.
    name.erase(name.find_last_not_of('0') + 1);
    for (char& c : name) {
        c = c == '.' ? '_' : c == '-' ? 'm' : c;
    }
    return name.back() == '_' ? name.substr(0, name.size() - 1) : name;
}

class ChiSquareCritical : public ::testing::TestWithParam<Tabulated> {};

// 99% points, by degrees of freedom.
TEST_P(ChiSquareCritical, MatchesTheTables) {
    EXPECT_NEAR(chiSquareCritical(0.99, GetParam().argument), GetParam().value, 2e-3);
    // The tail above the 99% point is 1 - 0.99.
    EXPECT_NEAR(chiSquareUpperTail(GetParam().value, GetParam().argument), 0.01, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Tables, ChiSquareCritical,
                         ::testing::Values(Tabulated{1, 6.635}, Tabulated{2, 9.210},
                                           Tabulated{9, 21.666}, Tabulated{18, 34.805},
                                           Tabulated{29, 49.588}, Tabulated{50, 76.154},
                                           Tabulated{100, 135.807}),
                         [](const auto& info) { return nameOf("Degrees", info.param.argument); });

class NormalQuantile : public ::testing::TestWithParam<Tabulated> {};

TEST_P(NormalQuantile, MatchesTheTables) {
    EXPECT_NEAR(normalQuantile(GetParam().argument), GetParam().value, 1e-6);
    EXPECT_NEAR(normalCdf(GetParam().value), GetParam().argument, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Tables, NormalQuantile,
                         ::testing::Values(Tabulated{0.5, 0.0}, Tabulated{0.9, 1.281552},
                                           Tabulated{0.95, 1.644854}, Tabulated{0.975, 1.959964},
                                           Tabulated{0.99, 2.326348}, Tabulated{0.995, 2.575829},
                                           Tabulated{0.0005, -3.290527}),
                         [](const auto& info) { return nameOf("P", info.param.argument); });

// The 97.5% point leaves 2.5% in each tail, which is what a two-sided 95% interval needs.
class StudentT975 : public ::testing::TestWithParam<Tabulated> {};

TEST_P(StudentT975, MatchesTheTables) {
    // The shared parameter type holds a double; the degrees listed are whole, so the cast loses
    // nothing.
    EXPECT_NEAR(studentT975(static_cast<std::uint64_t>(GetParam().argument)), GetParam().value,
                1e-3);
}

INSTANTIATE_TEST_SUITE_P(Tables, StudentT975,
                         ::testing::Values(Tabulated{1, 12.706}, Tabulated{2, 4.303},
                                           Tabulated{3, 3.182}, Tabulated{5, 2.571},
                                           Tabulated{6, 2.447}, Tabulated{10, 2.228},
                                           Tabulated{20, 2.086}, Tabulated{30, 2.042},
                                           Tabulated{31, 2.040}, Tabulated{40, 2.021},
                                           Tabulated{60, 2.000}, Tabulated{120, 1.980},
                                           Tabulated{239, 1.970}),
                         [](const auto& info) { return nameOf("Degrees", info.param.argument); });

// Student's t distribution function at x > 0 with `degrees` degrees of
// freedom, by Simpson's rule over its density from 0: worked out here
// independently of the tool's table and expansion.
double studentTCdf(double x, double degrees) {
    const double logNorm = std::lgamma((degrees + 1) / 2) - std::lgamma(degrees / 2) -
                           0.5 * std::log(degrees * std::numbers::pi);
    auto density = [&](double t) {
        return std::exp(logNorm - (degrees + 1) / 2 * std::log1p(t * t / degrees));
    };
    constexpr int intervals = 4000;
    const double h = x / intervals;
    double sum = density(0) + density(x);
    for (int i = 1; i < intervals; ++i) {
        sum += (i % 2 == 1 ? 4 : 2) * density(i * h);
    }
    return 0.5 + sum * h / 3;
}

// The two-sided 95% point, by bisection on the integrated density.
double integratedT975(double degrees) {
    double lo = 1.9;
    double hi = 13;
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (lo + hi);
        (studentTCdf(mid, degrees) < 0.975 ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Every tabulated degree (1..30, written to four decimals) and the expansion
// beyond it, against the integrated density.
TEST(StudentT975, AgreesWithTheIntegratedDensityAtEveryTabulatedDegree) {
    for (std::uint64_t degrees = 1; degrees <= 30; ++degrees) {
        EXPECT_NEAR(studentT975(degrees), integratedT975(static_cast<double>(degrees)), 5.1e-5)
            << degrees << " degrees";
    }
    for (std::uint64_t degrees : {31, 35, 40, 60, 120, 239, 1000}) {
        EXPECT_NEAR(studentT975(degrees), integratedT975(static_cast<double>(degrees)), 1e-4)
            << degrees << " degrees";
    }
}

TEST(ReplicateMean, GivesTheStudentInterval) {
    // Mean 2; squared deviations 1 + 0 + 0 + 1 over n - 1 = 3 give the sample
    // sd sqrt(2/3); n = 4: half-width t(3) * sqrt(2/3) / sqrt(4).
    const Estimate e = replicateMean({1, 2, 2, 3});
    EXPECT_DOUBLE_EQ(e.value, 2.0);
    // About 3.1824 * 0.8165 / 2 = 1.299, so the interval runs from about 0.70 to 3.30: it holds 2
    // and leaves out 4.
    EXPECT_NEAR(e.halfWidth, 3.1824 * std::sqrt(2.0 / 3.0) / 2.0, 1e-4);
    EXPECT_TRUE(e.covers(2.0));
    EXPECT_FALSE(e.covers(4.0));
}

// Ties: a running sum that reaches q exactly in exact arithmetic reaches it
// here too, though its floating-point sum falls short by a rounding.
TEST(FirstIndexReaching, CountsATieAsReached) {
    const std::vector<double> tenths(10, 0.1);
    double nine = 0;
    for (int k = 0; k < 9; ++k) {
        nine += 0.1;
    }
    ASSERT_LT(nine, 0.9) << "the sum this test is about no longer falls short";
    EXPECT_EQ(firstIndexReaching(tenths, 0.9), 8U);
    EXPECT_EQ(firstIndexReaching(tenths, 1.0), 9U);
    EXPECT_EQ(firstIndexReaching(tenths, 0.5), 4U);
    const std::vector<double> quarters(4, 0.25);
    EXPECT_EQ(firstIndexReaching(quarters, 0.5), 1U);
    EXPECT_EQ(firstIndexReaching(quarters, 0.5 + 1e-9), 2U);
    EXPECT_EQ(firstIndexReaching(quarters, 0.5, 2), 3U);
    EXPECT_EQ(firstIndexReaching(quarters, 1.5), 4U) << "never reached";
}

struct QuantileCase {
    std::int32_t spread;
    double q;
    std::int64_t spins;
};

class WaitQuantile : public ::testing::TestWithParam<QuantileCase> {};

// From s below 113 the wait is uniform over 1..s-1, so its q-quantile is the
// smallest k with k / (s - 1) >= q; the ties are where q (s - 1) is whole.
TEST_P(WaitQuantile, IsTheUniformQuantileTiesIncluded) {
    EXPECT_EQ(waitFromSpread(GetParam().spread).quantile(GetParam().q), GetParam().spins);
}

// From 11 at 0.9, 0.9 * 10 = 9 is a tie and gives 9; from 20, 0.9 * 19 = 17.1 is not, and rounds
// up to 18.
INSTANTIATE_TEST_SUITE_P(Uniform, WaitQuantile,
                         ::testing::Values(QuantileCase{11, 0.9, 9}, QuantileCase{11, 0.5, 5},
                                           QuantileCase{11, 0.99, 10}, QuantileCase{5, 0.5, 2},
                                           QuantileCase{5, 0.75, 3}, QuantileCase{21, 0.9, 18},
                                           QuantileCase{21, 0.5, 10}, QuantileCase{20, 0.9, 18},
                                           QuantileCase{101, 0.9, 90}, QuantileCase{101, 0.99, 99}),
                         [](const auto& info) {
                             return "From" + std::to_string(info.param.spread) + "At" +
                                    std::to_string(
                                        static_cast<int>(std::lround(info.param.q * 100))) +
                                    "Percent";
                         });

} // namespace
} // namespace vokarin::odds
