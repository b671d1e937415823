#include "tools/odds/model/exact/step_scheduler.h"
#include "tools/odds/model/exact/step_shares.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vokarin::odds {
namespace {

// The threads of this process, as the kernel lists them.
std::ptrdiff_t threadsNow() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                         std::filesystem::directory_iterator());
}

class StepSchedulerThreads : public ::testing::TestWithParam<unsigned> {};

// A run of `steps` steps over `cells` cells. Each item adds one to its
// cell, without atomics: an item done twice, missed, or run beside the
// booking of its step shows in the totals that the booking checks (and to a
// thread sanitizer).
struct ItemTally {
    ItemTally(std::int32_t cells, int steps)
        : value(static_cast<std::size_t>(cells), 0), expected(value), steps(steps) {}

    // nextStep: checks that the step given last is complete, each item once,
    // then gives stepAt(step) for the next step, or ends the run after
    // `steps` of them.
    template <class StepAt> StepItems next(StepAt stepAt) {
        for (std::int32_t i = current.first; i < current.first + current.count; ++i) {
            ++expected[static_cast<std::size_t>(i)];
        }
        EXPECT_EQ(value, expected) << "after step " << step;
        if (step == steps) {
            return StepItems{};
        }
        current = stepAt(step);
        ++step;
        return current;
    }

    void doItem(std::int32_t i) { ++value[static_cast<std::size_t>(i)]; }

    std::vector<std::int64_t> value;
    std::vector<std::int64_t> expected;
    int steps;
    int step = 0;      // steps given so far
    StepItems current; // the step given last
};

TEST_P(StepSchedulerThreads, DoEachItemOfEachStepOnceAndSeeTheStepBefore) {
    const unsigned threads = GetParam();
    constexpr std::int32_t cells = 97;
    constexpr int steps = 400;
    ItemTally tally(cells, steps);
    const auto threadCount = static_cast<std::int32_t>(threads);
    runSteps(
        threads,
        [&] {
            return tally.next([&](int step) {
                // Steps of one item, of fewer items than threads and of many.
                const std::int32_t first = step % 7;
                const std::int32_t count = 1 + (step * 13) % (cells - first);
                return StepItems{first, step % 5 == 0 ? std::min(count, threadCount) : count};
            });
        },
        [&](std::int32_t i) { tally.doItem(i); });
    EXPECT_EQ(tally.step, steps);
}

// Items that cost far more on the calling thread than on the helpers: the
// caller's share shrinks (often to nothing) and the helpers' grow, from step
// to step, while the steps' sizes and starts jump about; still every item of
// every step is done once, after the step before.
TEST_P(StepSchedulerThreads, DoEachItemOnceWhenOneThreadIsFarSlower) {
    const unsigned threads = GetParam();
    const std::thread::id caller = std::this_thread::get_id();
    constexpr std::int32_t cells = 300;
    constexpr int steps = 200;
    ItemTally tally(cells, steps);
    runSteps(
        threads,
        [&] {
            return tally.next([&](int step) {
                // Runs of large steps, then a step of one item, or of two.
                const std::int32_t first = (step * 37) % 50;
                const std::int32_t count = step % 9 == 8 ? 1 + step % 2 : cells - first - step % 23;
                return StepItems{first, count};
            });
        },
        [&](std::int32_t i) {
            const auto spin = std::this_thread::get_id() == caller ? std::chrono::microseconds(20)
                                                                   : std::chrono::microseconds(0);
            const auto until = std::chrono::steady_clock::now() + spin;
            while (std::chrono::steady_clock::now() < until) {
            }
            tally.doItem(i);
        });
    EXPECT_EQ(tally.step, steps);
}

INSTANTIATE_TEST_SUITE_P(Counts, StepSchedulerThreads, ::testing::Values(1U, 3U, 16U),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return std::to_string(info.param) + "Threads";
                         });

struct SplitCase {
    const char* name;
    std::vector<double> costs;
    StepItems items;
    std::vector<std::int32_t> ends;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class StepShares : public ::testing::TestWithParam<SplitCase> {};

// The shares are consecutive from items.first, of about equal cost, each
// ending at the item boundary nearest its part of the total, the last one
// at the step's end.
TEST_P(StepShares, AreConsecutiveAndOfAboutEqualCost) {
    const SplitCase& c = GetParam();
    std::vector<std::int32_t> ends(c.ends.size(), -1);
    splitByCost(c.costs, c.items, ends);
    EXPECT_EQ(ends, c.ends);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, StepShares,
    ::testing::Values(
        SplitCase{"OneShare", {1, 2, 3}, {7, 3}, {10}},
        SplitCase{"EqualCosts", std::vector<double>(8, 1.5), {0, 8}, {2, 4, 6, 8}},
        SplitCase{"CostlyFirstItem", {6, 1, 1, 1, 1, 1, 1}, {10, 7}, {11, 17}},
        SplitCase{"CheapItemsFirst", {0.25, 0.25, 0.25, 0.25, 2, 2, 2}, {0, 7}, {5, 7}},
        SplitCase{"NearestBoundary", {1, 1, 1.2}, {0, 3}, {2, 3}},
        SplitCase{"OneItemFillsAShare", {1, 100, 1}, {0, 3}, {1, 2, 3}},
        SplitCase{"FewerItemsThanShares", {1, 1}, {5, 2}, {5, 6, 6, 7}},
        SplitCase{"NoItems", {}, {4, 0}, {4, 4}},
        SplitCase{"NothingMeasuredGivesEqualCounts", {0, 0, 0, 0, 0, 0}, {0, 6}, {2, 4, 6}},
        SplitCase{"NotANumberGivesEqualCounts", {1, nan, 1, 1}, {0, 4}, {2, 4}},
        SplitCase{"InfinityGivesEqualCounts", {1, infinity, 1, 1}, {0, 4}, {2, 4}},
        SplitCase{"NegativeGivesEqualCounts", {5, -1, 1, 1}, {0, 4}, {2, 4}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return info.param.name; });

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Thrower { helperItem, callerItem, nextStep };

struct FailureCase {
    const char* name;
    Thrower thrower;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class StepSchedulerFailure : public ::testing::TestWithParam<FailureCase> {};

// The run ends with the exception itself on the calling thread, no step is
// booked after it, and every helper is gone once runSteps returns: none is
// left waiting for a step that never comes.
TEST_P(StepSchedulerFailure, EndsTheRunWithTheExceptionAndLeavesNoThreadBehind) {
    const FailureCase c = GetParam();
    const std::ptrdiff_t before = threadsNow();
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> thrown{false};
    int stepsAfterThrow = 0;
    int steps = 0;
    const auto nextStep = [&] {
        if (thrown.load()) {
            ++stepsAfterThrow;
        }
        if (c.thrower == Thrower::nextStep && steps == 3) {
            thrown = true;
            throw Failure("booking failed");
        }
        // Plenty of steps for a helper to take an item of one; the run ends
        // (and the test fails) if the item that throws never comes.
        return ++steps > 100'000 ? StepItems{} : StepItems{0, 64};
    };
    const auto doItem = [&](std::int32_t) {
        const bool onCaller = std::this_thread::get_id() == caller;
        const bool throws = (c.thrower == Thrower::helperItem && !onCaller) ||
                            (c.thrower == Thrower::callerItem && onCaller);
        if (throws && !thrown.exchange(true)) {
            throw Failure("item failed");
        }
    };
    try {
        runSteps(8, nextStep, doItem);
        ADD_FAILURE() << "no exception";
    } catch (const Failure& e) {
        EXPECT_STREQ(e.what(), c.thrower == Thrower::nextStep ? "booking failed" : "item failed");
    }
    EXPECT_TRUE(thrown.load());
    EXPECT_EQ(stepsAfterThrow, 0);
    EXPECT_EQ(threadsNow(), before);
}

INSTANTIATE_TEST_SUITE_P(Throwers, StepSchedulerFailure,
                         ::testing::Values(FailureCase{"InAnItemOnAHelper", Thrower::helperItem},
                                           FailureCase{"InAnItemOnTheCaller", Thrower::callerItem},
                                           FailureCase{"InTheBooking", Thrower::nextStep}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return info.param.name;
                         });

} // namespace
} // namespace vokarin::odds
