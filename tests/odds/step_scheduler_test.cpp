#include "tools/odds/model/exact/step_scheduler.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <iterator>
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

// Every step adds one to each of its items' cells, without atomics: an item
// done twice, missed, or run beside the booking of its step shows in the
// totals that the booking checks (and to a thread sanitizer).
TEST_P(StepSchedulerThreads, DoEachItemOfEachStepOnceAndSeeTheStepBefore) {
    const unsigned threads = GetParam();
    constexpr std::int32_t cells = 97;
    constexpr int steps = 400;
    std::vector<std::int64_t> value(cells, 0);
    std::vector<std::int64_t> expected(cells, 0);
    int step = 0;
    StepItems current;
    const auto threadCount = static_cast<std::int32_t>(threads);
    runSteps(
        threads,
        [&] {
            for (std::int32_t i = current.first; i < current.first + current.count; ++i) {
                ++expected[static_cast<std::size_t>(i)];
            }
            EXPECT_EQ(value, expected) << "after step " << step;
            if (step == steps) {
                return StepItems{};
            }
            // Steps of one item, of fewer items than threads and of many.
            const std::int32_t first = step % 7;
            const std::int32_t count = 1 + (step * 13) % (cells - first);
            current = {first, step % 5 == 0 ? std::min(count, threadCount) : count};
            ++step;
            return current;
        },
        [&](std::int32_t i) { ++value[static_cast<std::size_t>(i)]; });
    EXPECT_EQ(step, steps);
}

INSTANTIATE_TEST_SUITE_P(Counts, StepSchedulerThreads, ::testing::Values(1U, 3U, 16U),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return std::to_string(info.param) + "Threads";
                         });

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
