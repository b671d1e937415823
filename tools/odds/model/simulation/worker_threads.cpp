/*
 * Runs one callable on a pool of threads while the calling thread keeps watch, and turns the first
 * exception into one stop call and one rethrow. Failures from the workers, from watch and from
 * starting a thread all meet in Failure::record. The count `running` decides when the watch loop
 * ends, and the joins follow on both the normal and the failing path.
 */
#include "tools/odds/model/simulation/worker_threads.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace vokarin::odds {
namespace {

// The first failure of a run, and the one call of `stop` it causes.
class Failure {
public:
    explicit Failure(const std::function<void()>& stop) : stop_(stop) {}

    void record(std::exception_ptr e) {
        bool first = false;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!first_) {
                first_ = std::move(e);
                first = true;
            }
        }
        // Called with the mutex released, so other threads can record their failures while stop
        // runs; those later ones are dropped.
        if (first) {
            stop_();
        }
    }

    void rethrowIfAny() {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (first_) {
            std::rethrow_exception(first_);
        }
    }

private:
    const std::function<void()>& stop_;
    std::mutex mutex_;
    std::exception_ptr first_;
};

} // namespace

void runWorkers(unsigned threads, const std::function<void()>& work,
                const std::function<void()>& stop, const std::function<void()>& watch,
                std::chrono::milliseconds period) {
    Failure failure(stop);
    // The threads still in `work`, guarded by `mutex`; the last one out
    // wakes the calling thread at once rather than at its next look.
    std::mutex mutex;
    std::condition_variable allDone;
    unsigned running = 0;
    const auto leave = [&] {
        const std::lock_guard<std::mutex> lock(mutex);
        if (--running == 0) {
            allDone.notify_all();
        }
    };
    std::vector<std::thread> pool;
    try {
        pool.reserve(threads);
        for (unsigned i = 0; i < threads; ++i) {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                // Counted before the thread exists: counted inside it, the calling thread could
                // find 0 below and stop watching before the workers had begun.
                ++running;
            }
            try {
                pool.emplace_back([&] {
                    try {
                        work();
                    } catch (...) {
                        failure.record(std::current_exception());
                    }
                    leave();
                });
            } catch (...) {
                leave();
                throw;
            }
        }
        std::unique_lock<std::mutex> lock(mutex);
        while (running > 0) {
            // Unlocked during watch, so that a slow look does not hold up threads in leave.
            lock.unlock();
            watch();
            lock.lock();
            allDone.wait_for(lock, period, [&running] { return running == 0; });
        }
    } catch (...) {
        failure.record(std::current_exception());
    }
    // The workers use this frame's mutex, allDone and failure by reference, so none may outlive
    // it; destroying a joinable std::thread would also end the program.
    for (std::thread& t : pool) {
        t.join();
    }
    failure.rethrowIfAny();
}

} // namespace vokarin::odds
