#include "game/random_draw.h"
#include "tools/odds/model/simulation/draw_checks.h"
#include "tools/odds/model/simulation/draw_verdict.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vokarin::odds {
namespace {

constexpr std::uint64_t spins = 200'000;

const DrawCheck& named(const std::vector<DrawCheck>& checks, const std::string& name) {
    for (const DrawCheck& c : checks) {
        if (c.name() == name) {
            return c;
        }
    }
    throw std::runtime_error("no check " + name);
}

TEST(DrawChecks, TheGamesGeneratorPassesEveryCheck) {
    Mt19937Source source(12345);
    const std::vector<DrawCheck> checks = checkDraws(source, spins);
    EXPECT_EQ(checks.size(), 1 + std::size(checkedOffsetRanges) + 3);
    for (const DrawCheck& c : checks) {
        EXPECT_TRUE(c.passed) << c.name() << ": " << c.statistic << " against " << c.critical;
        EXPECT_TRUE(std::isfinite(c.statistic)) << c.name();
        EXPECT_GT(c.pValue, 0.01) << c.name();
    }
}

// The statistics again, counted here from the same outputs: the face draw's
// and one offset draw's chi-square, and the runs above and below the middle.
TEST(DrawChecks, StatisticsAreThoseOfTheCountsThemselves) {
    Mt19937Source source(777);
    const std::vector<DrawCheck> checks = checkDraws(source, spins);
    Mt19937Source again(777);
    std::vector<double> faces(10, 0);
    std::vector<double> offsets(19, 0);
    std::uint64_t runs = 0;
    std::uint64_t high = 0;
    bool previous = false;
    for (std::uint64_t i = 0; i < spins; ++i) {
        const std::int32_t d = drawFrom(again.next(), 10);
        offsets[static_cast<std::size_t>(drawFrom(again.next(), 19))] += 1;
        faces[static_cast<std::size_t>(d)] += 1;
        const bool isHigh = d >= 5;
        runs += i == 0 || isHigh != previous ? 1 : 0;
        high += isHigh ? 1 : 0;
        previous = isHigh;
    }
    auto chiSquare = [](const std::vector<double>& counts) {
        const double expected = static_cast<double>(spins) / static_cast<double>(counts.size());
        double x = 0;
        for (double c : counts) {
            x += (c - expected) * (c - expected) / expected;
        }
        return x;
    };
    EXPECT_NEAR(named(checks, "face draw, 10 cells").statistic, chiSquare(faces), 1e-9);
    EXPECT_NEAR(named(checks, "offset draw over 19").statistic, chiSquare(offsets), 1e-9);
    const auto n = static_cast<double>(spins);
    const auto n1 = static_cast<double>(high);
    const double n2 = n - n1;
    const double mean = 2 * n1 * n2 / n + 1;
    const double variance = (mean - 1) * (mean - 2) / (n - 1);
    EXPECT_NEAR(named(checks, "runs of face draws above and below the middle").statistic,
                (static_cast<double>(runs) - mean) / std::sqrt(variance), 1e-9);
    EXPECT_EQ(drawCheckConfidence, 0.99);
}

// The seeded checks draw from the block generator; they must come out as
// the checks of the game's own generator, figure for figure.
TEST(DrawChecks, SeededChecksAreTheChecksOfTheGamesGenerator) {
    for (std::uint32_t seed : {1U, 51'966U}) {
        Mt19937Source source(seed);
        const std::vector<DrawCheck> expected = checkDraws(source, spins + 313);
        const std::vector<DrawCheck> got = checkDraws(seed, spins + 313);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name(), expected[i].name());
            EXPECT_EQ(got[i].statistic, expected[i].statistic) << got[i].name();
            EXPECT_EQ(got[i].degrees, expected[i].degrees) << got[i].name();
            EXPECT_EQ(got[i].critical, expected[i].critical) << got[i].name();
            EXPECT_EQ(got[i].pValue, expected[i].pValue) << got[i].name();
            EXPECT_EQ(got[i].passed, expected[i].passed) << got[i].name();
        }
    }
}

// Only the lower half of the outputs: the face draw never reaches 5..9.
class LowHalfSource final : public RandomSource {
public:
    // The shift clears the top bit, so an output stays below 2^31 and a draw over 2 gives 0 each
    // time.
    std::uint32_t next() override { return inner_.next() >> 1; }

private:
    Mt19937Source inner_{1};
};

TEST(DrawChecks, CatchesABiasedGenerator) {
    LowHalfSource source;
    const std::vector<DrawCheck> checks = checkDraws(source, spins);
    EXPECT_FALSE(named(checks, "face draw, 10 cells").passed);
    EXPECT_FALSE(named(checks, "offset draw over 2").passed);
    // With no high draw there is a single run, and the formula above gives a variance of 0. The
    // check has to report failure in that case too.
    EXPECT_FALSE(named(checks, "runs of face draws above and below the middle").passed);
}

// Each output twice: the face and offset of a spin come from the same output.
class StutteringSource final : public RandomSource {
public:
    // Calls alternate between a fresh output and its repeat. Starting with a fresh one keeps each
    // pair inside one spin.
    std::uint32_t next() override {
        if (repeat_) {
            repeat_ = false;
            return last_;
        }
        repeat_ = true;
        return last_ = inner_.next();
    }

private:
    Mt19937Source inner_{1};
    std::uint32_t last_ = 0;
    bool repeat_ = false;
};

TEST(DrawChecks, CatchesCorrelatedOutputs) {
    StutteringSource source;
    const std::vector<DrawCheck> checks = checkDraws(source, spins);
    EXPECT_FALSE(named(checks, "serial correlation of successive outputs").passed);
    // The face draws use only the first output of each pair, so they are as even as the inner
    // generator's.
    EXPECT_TRUE(named(checks, "face draw, 10 cells").passed);
}

// Face draws that alternate low, high, low, high: too many runs.
class AlternatingSource final : public RandomSource {
public:
    std::uint32_t next() override {
        const std::uint32_t u = inner_.next() >> 1;
        const bool face = (count_++ % 2) == 0;
        const bool high = (count_ / 2) % 2 == 1;
        return face && high ? u | 0x80000000U : u;
    }

private:
    Mt19937Source inner_{1};
    std::uint64_t count_ = 0;
};

TEST(DrawChecks, CatchesTooRegularRuns) {
    AlternatingSource source;
    const std::vector<DrawCheck> checks = checkDraws(source, spins);
    // Each spin starts a new run, 200000 in all where about 100001 are expected. A check that
    // looked only for too few runs would let this through.
    EXPECT_FALSE(named(checks, "runs of face draws above and below the middle").passed);
    EXPECT_FALSE(named(checks, "serial correlation of successive face draws").passed);
}

// Holm's step-down on p-values alone: the smallest against level/m, the
// next against level/(m-1), and so on, stopping at the first above its line.
TEST(DrawVerdict, StepsDownThroughThePValuesInRisingOrder) {
    struct Case {
        std::vector<double> p;
        std::vector<bool> failsTogether;
    };
    const Case cases[] = {
        {{0.5, 0.2, 0.9}, {false, false, false}},
        // Below its own 1% line, but not below 1%/3.
        {{0.005, 0.2, 0.9}, {false, false, false}},
        {{0.003, 0.2, 0.9}, {true, false, false}},
        // The second smallest is held to 1%/2 once the smallest fails.
        {{0.004, 0.003, 0.9}, {true, true, false}},
        {{0.006, 0.003, 0.9}, {false, true, false}},
        // A step that stops stops the rest, however small they are.
        {{0.009, 0.003, 0.0099}, {false, true, false}},
        {{0.0, 0.0, 0.01}, {true, true, true}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<DrawCheck> checks;
        for (double p : c.p) {
            checks.push_back(DrawCheck{.pValue = p, .passed = p > 0.01});
        }
        const DrawVerdict verdict = drawVerdict(checks, 0.01);
        EXPECT_EQ(verdict.failsTogether, c.failsTogether) << ::testing::PrintToString(c.p);
        EXPECT_EQ(verdict.passed,
                  std::count(c.failsTogether.begin(), c.failsTogether.end(), true) == 0)
            << ::testing::PrintToString(c.p);
        EXPECT_EQ(verdict.level, 0.01);
    }
}

// The verdict's level is kept over many runs of a sound generator: at most
// about one run in a hundred fails, while the checks' own lines flag some
// check in many more.
TEST(DrawVerdict, ASoundGeneratorFailsAtAboutTheStatedLevel) {
    constexpr std::uint32_t seeds = 600;
    int failed = 0;
    int flaggedAlone = 0;
    for (std::uint32_t seed = 1; seed <= seeds; ++seed) {
        const std::vector<DrawCheck> checks = checkDraws(seed, 10'000);
        failed += drawVerdict(checks).passed ? 0 : 1;
        flaggedAlone +=
            std::any_of(checks.begin(), checks.end(), [](const DrawCheck& c) { return !c.passed; })
                ? 1
                : 0;
    }
    // 600 runs at 1%: 6 expected; 16 or more has a chance below 1e-4.
    EXPECT_LE(failed, 16) << failed << " of " << seeds;
    EXPECT_GT(flaggedAlone, 2 * failed) << flaggedAlone << " flagged against " << failed;
}

// Generators with a fault each, which the verdict of the checks together
// must see as surely as the checks of their own do.
TEST(DrawVerdict, FailsForEveryFaultyGenerator) {
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<RandomSource>()>>>
        faulty = {
            {"biased", [] { return std::make_unique<LowHalfSource>(); }},
            {"correlated", [] { return std::make_unique<StutteringSource>(); }},
            {"too regular", [] { return std::make_unique<AlternatingSource>(); }},
        };
    for (const auto& [what, make] : faulty) {
        const std::unique_ptr<RandomSource> source = make();
        const std::vector<DrawCheck> checks = checkDraws(*source, spins);
        EXPECT_FALSE(drawVerdict(checks).passed) << what;
    }
}

TEST(DrawChecks, RefusesTooFewOrTooManyDraws) {
    Mt19937Source source(1);
    EXPECT_THROW(checkDraws(source, 9999), std::invalid_argument);
    EXPECT_THROW(checkDraws(source, maxCheckDraws + 1), std::invalid_argument);
    EXPECT_THROW(checkDraws(1U, 9999), std::invalid_argument);
}

} // namespace
} // namespace vokarin::odds
