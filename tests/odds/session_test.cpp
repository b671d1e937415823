#include "tools/odds/model/exact/session.h"
#include "tools/odds/model/simulation/session_simulation.h"

#include <gtest/gtest.h>

namespace vokarin::odds {
namespace {

TEST(Session, OneCoinFromTwentyEndsOnTheFirstSpinUnlessItWins) {
    const SessionOutcome s = analyseSession(1, 20);
    // The first spin wins one time in 19; a loss leaves exactly 0 coins.
    EXPECT_NEAR(s.lengthProbability.at(0), 18.0 / 19.0, 1e-15);
    EXPECT_LT(s.unfinished + s.neglected, 1e-9);
}

TEST(Session, CannotEndBeforeEveryCoinIsSpent) {
    const SessionOutcome s = analyseSession(5, 30);
    for (std::size_t n = 0; n < 4; ++n) {
        EXPECT_EQ(s.lengthProbability[n], 0.0) << "after " << n + 1 << " spins";
    }
    // Five losses in a row from 30: 28/29 * 27/28 * ... * 24/25.
    EXPECT_NEAR(s.lengthProbability[4], 24.0 / 29.0, 1e-15);
}

TEST(Session, StartingWhereAWinIsCertainCannotEndOnTheFirstSpin) {
    const SessionOutcome s = analyseSession(1, 2);
    EXPECT_EQ(s.lengthProbability.at(0), 0.0);
    // Two spins: the certain win is the smallest (face 111, two in ten),
    // which leaves one coin and a counter of 20; the second spin loses.
    EXPECT_NEAR(s.lengthProbability.at(1), 0.2 * 18.0 / 19.0, 1e-15);
    // Every coin put in is paid back or lost: what is paid is length - stake.
    EXPECT_NEAR(s.meanCoinsWon, s.meanSpins - 1.0, 1e-6);
}

TEST(Session, AgreesWithSimulatedSessions) {
    const SessionOutcome exact = analyseSession(10, 20);
    const SessionSample sample = simulateSessions(10, 20, 20000, 7, sessionSpinLimit);
    EXPECT_EQ(sample.capped, 0U);
    EXPECT_TRUE(sample.spins.covers(exact.meanSpins))
        << exact.meanSpins << " vs " << sample.spins.value << " ± " << sample.spins.halfWidth;
    EXPECT_TRUE(sample.coinsWon.covers(exact.meanCoinsWon));
}

TEST(Session, RefusesStartsOutsideItsGrid) {
    EXPECT_THROW(analyseSession(0, 20), std::invalid_argument);
    EXPECT_THROW(analyseSession(maxSessionCoins + 1, 20), std::invalid_argument);
    EXPECT_THROW(analyseSession(10, 0), std::invalid_argument);
    EXPECT_THROW(analyseSession(10, maxSessionSpread + 1), std::invalid_argument);
    EXPECT_THROW(analyseSession(10, 20, 0), std::invalid_argument);
    EXPECT_THROW(analyseSession(10, 20, 100, sessionOpenLimit, 0), std::invalid_argument);
    EXPECT_THROW(analyseSession(10, 20, 100, sessionOpenLimit, maxSessionThreads + 1),
                 std::invalid_argument);
}

struct ThreadCase {
    const char* name;
    std::int32_t coins;
    std::int32_t spread;
    std::uint64_t spinLimit;
};

void PrintTo(const ThreadCase& c, std::ostream* os) {
    *os << c.name;
}

class SessionThreads : public ::testing::TestWithParam<ThreadCase> {};

// The rows of each spin are shared out over the threads; every figure must
// come out exactly as on one thread, not merely close.
TEST_P(SessionThreads, GiveTheSameOutcomeBitForBitAsOneThread) {
    const ThreadCase c = GetParam();
    const SessionOutcome one = analyseSession(c.coins, c.spread, c.spinLimit, sessionOpenLimit, 1);
    for (unsigned threads : {3U, 16U}) {
        SCOPED_TRACE(threads);
        const SessionOutcome many =
            analyseSession(c.coins, c.spread, c.spinLimit, sessionOpenLimit, threads);
        EXPECT_EQ(many.lengthProbability, one.lengthProbability);
        EXPECT_EQ(many.meanSpins, one.meanSpins);
        EXPECT_EQ(many.spinsStandardDeviation, one.spinsStandardDeviation);
        EXPECT_EQ(many.meanCoinsWon, one.meanCoinsWon);
        EXPECT_EQ(many.unfinished, one.unfinished);
        EXPECT_EQ(many.neglected, one.neglected);
        EXPECT_EQ(many.spinsFollowed, one.spinsFollowed);
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, SessionThreads,
                         ::testing::Values(ThreadCase{"FiftyCoinsFromTwenty", 50, 20, 400},
                                           ThreadCase{"OneCoinWhereAWinIsCertain", 1, 2, 300},
                                           // Wide rows near the grid's top counter, where moves
                                           // carry probability past it.
                                           ThreadCase{"HighCounter", 3, 4096, 40},
                                           ThreadCase{"ManyCoinsHighCounter", 200, 600, 120},
                                           // Followed to the end: the last spins and the stop.
                                           ThreadCase{"OneCoinToTheEnd", 1, 20, sessionSpinLimit}),
                         [](const ::testing::TestParamInfo<ThreadCase>& info) {
                             return info.param.name;
                         });

// From no coins the game still plays, and stops only if a win brings the
// coins back to exactly 0; from a counter of 0 that never happens in reach.
TEST(SimulatedSession, StopsAtTheCapWhenTheCoinsNeverReachZero) {
    const SessionSample sample = simulateSessions(0, 0, 3, 1, 1000);
    EXPECT_EQ(sample.capped, 3U);
    EXPECT_FALSE(sample.budgetSpent);
}

TEST(SimulatedSession, StopsWhenItsSpinBudgetIsSpent) {
    const SessionSample sample = simulateSessions(0, 0, 100, 1, 1000, 2500);
    EXPECT_TRUE(sample.budgetSpent);
    EXPECT_EQ(sample.sessions, 3U);
}

} // namespace
} // namespace vokarin::odds
