#include "tools/odds/model/simulation/turn_queue.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <vector>

namespace vokarin::odds {
namespace {

using namespace std::chrono_literals;

// Waits, at most a minute, until `threads` threads wait in `queue`.
bool waitForWaiting(TurnQueue& queue, unsigned threads) {
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (queue.waitingThreads() < threads) {
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Stops the queue as the test leaves, before the threads' futures are
// destroyed (which waits for them): a failed check ends the test instead of
// leaving it hanging on a thread that still waits.
class StopOnExit {
public:
    explicit StopOnExit(TurnQueue& queue) : queue_(queue) {}
    StopOnExit(const StopOnExit&) = delete;
    StopOnExit& operator=(const StopOnExit&) = delete;
    ~StopOnExit() { queue_.stop(); }

private:
    TurnQueue& queue_;
};

// Three groups and two players taking turns from one thread: the groups in
// line come first, in order; a group with spins left goes to the back while
// another waits in line; with none in line each player keeps its group.
TEST(TurnQueue, MoveTheGroupsOnInTurnAndKeepThemInPlaceWhenNoneWaits) {
    TurnQueue queue(3);
    std::optional<unsigned> a = queue.next(std::nullopt, false);
    std::optional<unsigned> b = queue.next(std::nullopt, false);
    EXPECT_EQ(a, 0U);
    EXPECT_EQ(b, 1U);
    a = queue.next(a, true); // 0 to the back, behind 2
    EXPECT_EQ(a, 2U);
    b = queue.next(b, true); // 1 behind 0
    EXPECT_EQ(b, 0U);
    a = queue.next(a, false); // 2 done: 1 is next in line
    EXPECT_EQ(a, 1U);
    for (int turn = 0; turn < 3; ++turn) {
        a = queue.next(a, true);
        b = queue.next(b, true);
        EXPECT_EQ(a, 1U);
        EXPECT_EQ(b, 0U);
    }
    EXPECT_EQ(queue.waitingThreads(), 0U);
}

// A thread with no group waits; the next turn to end with spins left hands
// its group over, the longest-waiting thread first, and the thread that
// handed it waits in turn. When the last group is done every waiting thread
// gets none.
TEST(TurnQueue, HandAGroupToAWaitingThreadAndEndEveryWaitWhenAllAreDone) {
    TurnQueue queue(1);
    std::optional<unsigned> held = queue.next(std::nullopt, false);
    ASSERT_EQ(held, 0U);
    EXPECT_EQ(queue.next(held, true), 0U); // nobody waits: kept

    std::future<std::optional<unsigned>> first;
    std::future<std::optional<unsigned>> second;
    std::future<std::optional<unsigned>> handedOver;
    const StopOnExit stopOnExit{queue};
    first = std::async(std::launch::async, [&] { return queue.next(std::nullopt, false); });
    ASSERT_TRUE(waitForWaiting(queue, 1));
    second = std::async(std::launch::async, [&] { return queue.next(std::nullopt, false); });
    ASSERT_TRUE(waitForWaiting(queue, 2));

    // A thread hands group 0 to the first waiting thread and waits itself.
    handedOver = std::async(std::launch::async, [&] { return queue.next(held, true); });
    ASSERT_EQ(first.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(first.get(), 0U);
    ASSERT_TRUE(waitForWaiting(queue, 2));
    EXPECT_EQ(second.wait_for(0s), std::future_status::timeout);

    // The group ends on the thread that took it over: nobody gets anything.
    EXPECT_EQ(queue.next(0U, false), std::nullopt);
    ASSERT_EQ(second.wait_for(60s), std::future_status::ready);
    ASSERT_EQ(handedOver.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(second.get(), std::nullopt);
    EXPECT_EQ(handedOver.get(), std::nullopt);
    EXPECT_EQ(queue.waitingThreads(), 0U);
}

// stop() ends the waits under way and every call after it, a group with
// spins left or not.
TEST(TurnQueue, StopEndsEveryWaitAndEveryTurn) {
    TurnQueue queue(2);
    const std::optional<unsigned> a = queue.next(std::nullopt, false);
    const std::optional<unsigned> b = queue.next(std::nullopt, false);
    std::vector<std::future<std::optional<unsigned>>> waiting;
    waiting.reserve(3);
    const StopOnExit stopOnExit{queue};
    for (int t = 0; t < 3; ++t) {
        waiting.push_back(
            std::async(std::launch::async, [&] { return queue.next(std::nullopt, false); }));
    }
    ASSERT_TRUE(waitForWaiting(queue, 3));
    queue.stop();
    for (auto& w : waiting) {
        ASSERT_EQ(w.wait_for(60s), std::future_status::ready);
        EXPECT_EQ(w.get(), std::nullopt);
    }
    EXPECT_EQ(queue.next(a, true), std::nullopt);
    EXPECT_EQ(queue.next(b, false), std::nullopt);
    EXPECT_EQ(queue.waitingThreads(), 0U);
}

} // namespace
} // namespace vokarin::odds
