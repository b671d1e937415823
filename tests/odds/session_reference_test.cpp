#include "game/pay_table.h"
#include "game/spin_outcome.h"
#include "tools/odds/model/exact/session.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace vokarin::odds {
namespace {

// A session followed by brute force, independently of the analysis: the
// probability of every (coins, counter) pair of a rectangle, moved spin by
// spin through every face draw and offset a spin can take, each settled by
// the game's own spin arithmetic.
struct BruteForce {
    std::vector<double> lengthProbability; // [n - 1]: ends on spin n
    std::vector<double> stillPlaying;      // [n - 1]: after spin n
    double lost = 0;                       // carried out of the rectangle or dropped as below 1e-30
};

// Where one spin from `spread` takes a player: coins after minus before,
// counter after, and how likely that is.
struct Move {
    std::int32_t coinChange;
    std::int32_t spreadAfter;
    double probability;
};

std::vector<Move> movesFrom(std::int32_t spread) {
    // The offset is drawn over the counter after its decrement: n >= 1 gives
    // 0..n-1 alike, n = 0 gives 0.
    const std::int32_t n = spread - 1;
    const std::int32_t offsets = n >= 1 ? n : 1;
    const auto faces = static_cast<std::int32_t>(faceTable.size());
    std::map<std::pair<std::int32_t, std::int32_t>, std::int64_t> ways;
    for (std::int32_t d = 0; d < faces; ++d) {
        for (std::int32_t offset = 0; offset < offsets; ++offset) {
            const SpinOutcome spin = settleSpin(spread, d, offset);
            ++ways[{settleCoins(0, spin.win), spin.spreadAfter}];
        }
    }
    std::vector<Move> moves;
    moves.reserve(ways.size());
    const double all = static_cast<double>(faces) * offsets;
    for (const auto& [to, count] : ways) {
        moves.push_back({to.first, to.second, static_cast<double>(count) / all});
    }
    return moves;
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): the chain written out plainly.
BruteForce followByBruteForce(std::int32_t coins, std::int32_t spread, std::int32_t spins,
                              std::int32_t coinRows, std::int32_t spreads) {
    std::vector<std::vector<Move>> moves(static_cast<std::size_t>(spreads));
    const auto at = [spreads](std::int32_t c, std::int32_t s) {
        return static_cast<std::size_t>(c) * static_cast<std::size_t>(spreads) +
               static_cast<std::size_t>(s);
    };
    std::vector<double> now(static_cast<std::size_t>(coinRows) * static_cast<std::size_t>(spreads));
    std::vector<double> next(now.size());
    now[at(coins, spread)] = 1.0;
    BruteForce out;
    for (std::int32_t spin = 0; spin < spins; ++spin) {
        std::fill(next.begin(), next.end(), 0.0);
        // Summed wide, so that their rounding stays far below the agreement
        // asked for.
        long double ended = 0;
        long double playing = 0;
        for (std::int32_t c = 1; c < coinRows; ++c) {
            for (std::int32_t s = 1; s < spreads; ++s) {
                const double p = now[at(c, s)];
                if (p < 1e-30) {
                    out.lost += p;
                    continue;
                }
                std::vector<Move>& from = moves[static_cast<std::size_t>(s)];
                if (from.empty()) {
                    from = movesFrom(s);
                }
                for (const Move& m : from) {
                    const std::int32_t to = c + m.coinChange;
                    const double q = p * m.probability;
                    if (to == 0) {
                        ended += q;
                    } else if (to >= coinRows || m.spreadAfter >= spreads) {
                        out.lost += q;
                    } else {
                        next[at(to, m.spreadAfter)] += q;
                        playing += q;
                    }
                }
            }
        }
        out.lengthProbability.push_back(static_cast<double>(ended));
        out.stillPlaying.push_back(static_cast<double>(playing));
        now.swap(next);
    }
    return out;
}

struct Start {
    const char* name;
    std::int32_t coins;
    std::int32_t spread;
    std::int32_t spins;
};

void PrintTo(const Start& s, std::ostream* os) {
    *os << s.name;
}

class SessionAgainstBruteForce : public ::testing::TestWithParam<Start> {};

TEST_P(SessionAgainstBruteForce, AgreesOnEverySpinOnAnyNumberOfThreads) {
    const Start start = GetParam();
    // Room for every coin and counter the spins can reach with more than a
    // negligible probability; what leaves it is counted and must stay small.
    const std::int32_t coinRows = start.coins + 400;
    const std::int32_t spreads = std::max(start.spread, spreadAfterSmallestWin) + 400;
    const BruteForce expected =
        followByBruteForce(start.coins, start.spread, start.spins, coinRows, spreads);
    ASSERT_LT(expected.lost, 1e-14) << "the brute force's rectangle is too small";
    for (unsigned threads : {1U, 3U, 16U}) {
        SCOPED_TRACE(threads);
        const SessionOutcome session =
            analyseSession(start.coins, start.spread, static_cast<std::uint64_t>(start.spins),
                           sessionOpenLimit, threads);
        ASSERT_GE(session.lengthProbability.size(), 1U);
        ASSERT_LE(session.lengthProbability.size(), expected.lengthProbability.size());
        EXPECT_EQ(session.spinsFollowed, session.lengthProbability.size());
        for (std::size_t n = 0; n < session.lengthProbability.size(); ++n) {
            EXPECT_NEAR(session.lengthProbability[n], expected.lengthProbability[n], 1e-12)
                << "ending on spin " << n + 1;
        }
        const std::size_t last = session.lengthProbability.size() - 1;
        EXPECT_NEAR(session.unfinished, expected.stillPlaying[last], 1e-12);
        // Followed less far only once next to nothing is still playing.
        if (last + 1 < expected.lengthProbability.size()) {
            EXPECT_LT(expected.stillPlaying[last], sessionOpenLimit);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SessionAgainstBruteForce,
    ::testing::Values(
        // A counter of 1 draws its offset over 0 and of 2 over 1: the first
        // spin wins whatever the face.
        Start{"OneCoinCounterOne", 1, 1, 60}, Start{"OneCoinCounterTwo", 1, 2, 60},
        Start{"OneCoinFromTwenty", 1, 20, 120}, Start{"FiveCoinsFromThirty", 5, 30, 80},
        Start{"FiftyCoinsFromTwenty", 50, 20, 60},
        // The most coins the session takes: no more than a few spins fit.
        Start{"MostCoins", maxSessionCoins, 20, 12},
        // Above 111 an offset can land on another winning number.
        Start{"ThreeCoinsFromFiveHundred", 3, 500, 30},
        Start{"TwoCoinsFromTheTopCounter", 2, maxSessionSpread, 8}),
    [](const ::testing::TestParamInfo<Start>& info) { return info.param.name; });

} // namespace
} // namespace vokarin::odds
