#include "tools/odds/model/simulation/simulator.h"
#include "tools/odds/model/simulation/worker_threads.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace vokarin::odds {
namespace {

using namespace std::chrono_literals;

TEST(WorkerThreads, RunTheWorkOnceOnEachThreadAndWatchFromTheCaller) {
    std::mutex mutex;
    std::set<std::thread::id> workers;
    std::atomic<int> calls{0};
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> watchedElsewhere{false};
    runWorkers(
        5,
        [&] {
            ++calls;
            std::this_thread::sleep_for(20ms);
            const std::lock_guard<std::mutex> lock(mutex);
            workers.insert(std::this_thread::get_id());
        },
        [] { FAIL() << "nothing failed, yet the run was stopped"; },
        [&] { watchedElsewhere = watchedElsewhere || std::this_thread::get_id() != caller; }, 1ms);
    EXPECT_EQ(calls.load(), 5);
    EXPECT_EQ(workers.size(), 5U);
    EXPECT_EQ(workers.count(caller), 0U);
    EXPECT_FALSE(watchedElsewhere.load());
}

// A failure in one thread's work or in the watch: the others are stopped,
// every thread has left its work when the run returns, and the first
// exception reaches the caller.
TEST(WorkerThreads, StopTheOthersAndHandTheFirstErrorToTheCaller) {
    for (const bool inWatch : {false, true}) {
        SCOPED_TRACE(inWatch ? "the watch throws" : "one thread's work throws");
        std::atomic<bool> stopped{false};
        std::atomic<int> stops{0};
        std::atomic<int> inside{0};
        std::atomic<int> started{0};
        const auto work = [&] {
            ++inside;
            if (started.fetch_add(1) == 2 && !inWatch) {
                --inside;
                throw std::runtime_error("work failed");
            }
            // Waits for the stop, at most a minute: a run that never stops
            // fails below rather than hanging.
            const auto until = std::chrono::steady_clock::now() + 60s;
            while (!stopped.load() && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(1ms);
            }
            --inside;
        };
        const auto stop = [&] {
            ++stops;
            stopped = true;
        };
        const auto watch = [&] {
            if (inWatch && started.load() == 4) {
                throw std::runtime_error("watch failed");
            }
        };
        const auto began = std::chrono::steady_clock::now();
        try {
            runWorkers(4, work, stop, watch, 1ms);
            ADD_FAILURE() << "no exception reached the caller";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), inWatch ? "watch failed" : "work failed");
        }
        EXPECT_LT(std::chrono::steady_clock::now() - began, 50s) << "the others were not stopped";
        EXPECT_EQ(stops.load(), 1);
        EXPECT_EQ(inside.load(), 0);
    }
}

TEST(Simulator, HandsAProgressReportsErrorToTheCallerOnAnyNumberOfThreads) {
    for (unsigned threads : {1U, 4U}) {
        SCOPED_TRACE(threads);
        SimulationRequest request;
        request.spins = 400'000'000;
        request.threads = threads;
        request.progress = [](double) { throw std::runtime_error("progress failed"); };
        const auto began = std::chrono::steady_clock::now();
        try {
            (void)simulate(request);
            ADD_FAILURE() << "no exception reached the caller";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "progress failed");
        }
        // Stopped after the chunk each thread was playing, long before the
        // whole simulation (seconds on one thread) could have ended.
        EXPECT_LT(std::chrono::steady_clock::now() - began, 30s);
    }
}

} // namespace
} // namespace vokarin::odds
