#include "scoped_variable.h"
#include "tools/odds/model/exact/session.h"
#include "tools/odds/model/exact/session_kernel.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <tuple>

namespace vokarin::odds {
namespace {

struct KernelStart {
    const char* name;
    std::int32_t coins;
    std::int32_t spread;
    std::uint64_t spinLimit;
};

void PrintTo(const KernelStart& s, std::ostream* os) {
    *os << s.name;
}

void expectSameBits(const SessionOutcome& got, const SessionOutcome& expected) {
    EXPECT_EQ(got.lengthProbability, expected.lengthProbability);
    EXPECT_EQ(got.meanSpins, expected.meanSpins);
    EXPECT_EQ(got.spinsStandardDeviation, expected.spinsStandardDeviation);
    EXPECT_EQ(got.meanCoinsWon, expected.meanCoinsWon);
    EXPECT_EQ(got.unfinished, expected.unfinished);
    EXPECT_EQ(got.neglected, expected.neglected);
    EXPECT_EQ(got.spinsFollowed, expected.spinsFollowed);
}

class SessionKernels : public ::testing::TestWithParam<std::tuple<SessionKernel, KernelStart>> {};

// Each kernel against the pass-by-pass one on one thread, on 1, 3 and 16
// threads: the same figures, not merely close ones.
TEST_P(SessionKernels, GiveThePassByPassFiguresBitForBitOnAnyNumberOfThreads) {
    const auto [kernel, start] = GetParam();
    if (!sessionKernelSupported(kernel)) {
        GTEST_SKIP() << "this processor has no " << sessionKernelName(kernel);
    }
    const SessionOutcome reference = analyseSession(start.coins, start.spread, start.spinLimit,
                                                    sessionOpenLimit, 1, SessionKernel::passes);
    ASSERT_GT(reference.spinsFollowed, 0U);
    for (unsigned threads : {1U, 3U, 16U}) {
        SCOPED_TRACE(threads);
        expectSameBits(analyseSession(start.coins, start.spread, start.spinLimit, sessionOpenLimit,
                                      threads, kernel),
                       reference);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Starts, SessionKernels,
    ::testing::Combine(::testing::Values(SessionKernel::passes, SessionKernel::sse2,
                                         SessionKernel::avx2, SessionKernel::avx512),
                       ::testing::Values(
                           // Each followed for some hundred spins: every row shape the
                           // session passes through is there by then, and the test stays
                           // short under wine on a busy machine, with 16 threads.
                           // One coin row at first, with the counter's lowest values.
                           KernelStart{"OneCoinCounterOne", 1, 1, 400},
                           KernelStart{"FiftyCoinsFromTwenty", 50, 20, 400},
                           // Above 111 the pay rows' weights differ face by face.
                           KernelStart{"TenCoinsFromFiveHundred", 10, 500, 600},
                           // The top counter: shifted reads run into the rows' padding.
                           KernelStart{"ThreeCoinsFromTheTopCounter", 3, maxSessionSpread, 600},
                           // The most coins: rows close to the grid's top coin row early on.
                           KernelStart{"MostCoinsForAWhile", maxSessionCoins, 20, 150})),
    [](const ::testing::TestParamInfo<std::tuple<SessionKernel, KernelStart>>& info) {
        return std::string(sessionKernelName(std::get<0>(info.param))) + "_" +
               std::get<1>(info.param).name;
    });

TEST(SessionKernel, RefusesOneThisProcessorCannotRun) {
    for (SessionKernel kernel : {SessionKernel::sse2, SessionKernel::avx2, SessionKernel::avx512}) {
        if (!sessionKernelSupported(kernel)) {
            EXPECT_THROW(fusedRowFunction(kernel), std::invalid_argument);
            EXPECT_THROW(analyseSession(5, 20, 10, sessionOpenLimit, 1, kernel),
                         std::invalid_argument);
        }
    }
    EXPECT_TRUE(sessionKernelSupported(SessionKernel::passes));
    EXPECT_EQ(fusedRowFunction(SessionKernel::passes), nullptr);
}

// VOKARIN_SESSION_KERNEL for one block of a test.
struct KernelVariable : ScopedVariable {
    explicit KernelVariable(const char* value) : ScopedVariable("VOKARIN_SESSION_KERNEL", value) {}
};

TEST(SessionKernel, TheVariableNamesTheDefaultKernel) {
    {
        const KernelVariable set("passes");
        EXPECT_EQ(defaultSessionKernel(), SessionKernel::passes);
    }
    {
        const KernelVariable set("sse9");
        EXPECT_THROW(defaultSessionKernel(), std::invalid_argument);
        EXPECT_THROW(analyseSession(5, 20), std::invalid_argument);
    }
    {
        // Empty: as if unset, the fastest kernel there is.
        const KernelVariable set("");
        const SessionKernel chosen = defaultSessionKernel();
        EXPECT_TRUE(sessionKernelSupported(chosen));
        for (SessionKernel faster :
             {SessionKernel::avx512, SessionKernel::avx2, SessionKernel::sse2}) {
            if (faster == chosen) {
                break;
            }
            EXPECT_FALSE(sessionKernelSupported(faster)) << sessionKernelName(faster);
        }
    }
}

} // namespace
} // namespace vokarin::odds
