#include "game/random_draw.h"
#include "support/scripted_source.h"
#include "tools/odds/model/exact/negative_start.h"

#include <gtest/gtest.h>

namespace vokarin::odds {
namespace {

// drawPreimages against drawFrom itself: the first output that gives a value
// does, the one before it gives the value below.
TEST(DrawPreimages, MarkWhereTheDrawStepsUp) {
    for (std::int32_t n : {10, 7, 112, -1, -101, -2147483647}) {
        const auto m = static_cast<std::uint32_t>(n);
        for (std::uint32_t v : {1U, 2U, 110U, m / 2, m - 1}) {
            if (v >= m) {
                continue;
            }
            const std::uint64_t first = vokarin::support::outputDrawing(v, n);
            EXPECT_EQ(static_cast<std::uint32_t>(drawFrom(static_cast<std::uint32_t>(first), n)), v)
                << n << " " << v;
            EXPECT_EQ(
                static_cast<std::uint32_t>(drawFrom(static_cast<std::uint32_t>(first - 1), n)),
                v - 1);
            const std::uint64_t count = drawPreimages(v, n);
            EXPECT_EQ(static_cast<std::uint32_t>(
                          drawFrom(static_cast<std::uint32_t>(first + count - 1), n)),
                      v);
            if (first + count < (1ULL << 32)) {
                EXPECT_EQ(static_cast<std::uint32_t>(
                              drawFrom(static_cast<std::uint32_t>(first + count), n)),
                          v + 1);
            }
        }
    }
}

TEST(DrawPreimages, CoverEveryOutputOnce) {
    std::uint64_t total = 0;
    for (std::uint32_t v = 0; v < 10; ++v) {
        total += drawPreimages(v, 10);
    }
    EXPECT_EQ(total, 1ULL << 32);
    EXPECT_EQ(drawPreimages(10, 10), 0U);
    EXPECT_EQ(drawPreimages(0, 0), 1ULL << 32);
}

// From 0 the offset range is -1: 80 winning (face, offset) pairs, one
// output each, except offset 0, which outputs 0 and 1 both give: ten pairs
// (each face with itself) counted twice. Every win lifts the counter to 1
// or more.
TEST(NegativeStart, FromZeroEveryWinLeadsBackToPlay) {
    const NegativeStart n = analyseNegativeStart(0);
    EXPECT_NEAR(n.winProbability, 90.0 / (10.0 * 4294967296.0), 1e-22);
    EXPECT_DOUBLE_EQ(n.backToPlayProbability, n.winProbability);
    EXPECT_EQ(n.spinsToWrap, 2147483649U);
}

// From -100 only the smallest win (reset to 20) leaves the negative
// counters: its ten pairs, the two with face 111 (offset 0) counted twice.
TEST(NegativeStart, FromBelowMinusFortyOnlyTheSmallestWinLeadsBack) {
    const NegativeStart n = analyseNegativeStart(-100);
    EXPECT_NEAR(n.winProbability, 90.0 / (10.0 * 4294967296.0), 1e-22);
    EXPECT_NEAR(n.backToPlayProbability, 12.0 / (10.0 * 4294967296.0), 1e-22);
    // Falling from 2^32 - 101 with the 51 winning pairs whose offsets are 0 or
    // more (a face of 111 reaches all 8 rows, 222 seven, ... 888 one; 111 and
    // 222 twice each): about m / (1 + 51 / 10) spins.
    EXPECT_NEAR(n.approxSpinsToFirstWin, 4294967195.0 / 6.1, 1.0);
}

TEST(NegativeStart, RefusesAPositiveCounter) {
    EXPECT_THROW(analyseNegativeStart(1), std::invalid_argument);
}

} // namespace
} // namespace vokarin::odds
