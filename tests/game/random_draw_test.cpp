#include "game/random_draw.h"
#include "support/case_name.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>

namespace vokarin {
namespace {

struct DrawCase {
    std::uint32_t output;
    std::int32_t n;
    std::int32_t expected;
};

void PrintTo(const DrawCase& c, std::ostream* os) {
    *os << "u=" << c.output << " n=" << c.n;
}

class DrawRule : public ::testing::TestWithParam<DrawCase> {};

TEST_P(DrawRule, TakesTheUpperHalfOfTheProduct) {
    const DrawCase& c = GetParam();
    EXPECT_EQ(drawFrom(c.output, c.n), c.expected) << "u=" << c.output << " n=" << c.n;
}

constexpr std::int32_t minInt = -2147483647 - 1;

INSTANTIATE_TEST_SUITE_P(
    Edges, DrawRule,
    ::testing::Values(
        // n = 0 always draws 0, n = 1 as well.
        DrawCase{0, 0, 0}, DrawCase{0xFFFFFFFF, 0, 0}, DrawCase{0xFFFFFFFF, 1, 0},
        // Ten-valued draw: the bottom and top of the range and the edges of one step.
        DrawCase{0, 10, 0}, DrawCase{0xFFFFFFFF, 10, 9}, DrawCase{429496729, 10, 0},
        DrawCase{429496730, 10, 1},
        // The largest positive n.
        DrawCase{0xFFFFFFFF, 2147483647, 2147483646},
        // n = -1 reads as 2^32 - 1: u - 1, or 0 when u is 0.
        DrawCase{0, -1, 0}, DrawCase{1, -1, 0}, DrawCase{2, -1, 1},
        DrawCase{0x80000001, -1, minInt}, DrawCase{0xFFFFFFFF, -1, -2},
        // The most negative n reads as 2^31.
        DrawCase{0xFFFFFFFF, minInt, 2147483647}, DrawCase{1, minInt, 0}),
    [](const auto& info) {
        return "Output" + std::to_string(info.param.output) + "Over" +
               support::numberName(info.param.n);
    });

TEST(DrawRule, IsUniformOverTen) {
    // Every one of the ten outcomes takes the same share of the 32-bit outputs,
    // give or take one output.
    std::array<std::uint64_t, 10> firstOutput{};
    for (std::int32_t d = 0; d < 10; ++d) {
        std::uint64_t low = 0;
        std::uint64_t high = std::uint64_t{1} << 32;
        while (low < high) {
            const std::uint64_t mid = (low + high) / 2;
            if (drawFrom(static_cast<std::uint32_t>(mid), 10) < d) {
                low = mid + 1;
            } else {
                high = mid;
            }
        }
        firstOutput[static_cast<std::size_t>(d)] = low;
    }
    for (std::size_t d = 1; d < 10; ++d) {
        const std::uint64_t width = firstOutput[d] - firstOutput[d - 1];
        EXPECT_NEAR(static_cast<double>(width), 429496729.6, 1.0) << "d=" << d;
    }
}

std::array<std::uint32_t, 4> firstOutputs(Mt19937Source& source) {
    return {source.next(), source.next(), source.next(), source.next()};
}

// The value the C++ standard publishes for the 10000th output of a default
// constructed std::mt19937 (seed 5489): the source is that generator, its
// outputs passed on unchanged, so a seed replays a run.
TEST(Mt19937Source, GivesThePublishedTenThousandthOutputForTheDefaultSeed) {
    Mt19937Source source(5489);
    for (int i = 1; i < 10000; ++i) {
        source.next();
    }
    EXPECT_EQ(source.next(), 4123659995U);
}

TEST(Mt19937Source, RunsStartedAtDifferentTimesPlayDifferently) {
    auto first = Mt19937Source::seededFromClock();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    auto second = Mt19937Source::seededFromClock();
    EXPECT_NE(firstOutputs(first), firstOutputs(second));
}

} // namespace
} // namespace vokarin
