#include "step_scheduler.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vokarin::odds {
namespace {

// How long a thread that has run out of work watches for more before it
// goes to sleep: the next step usually comes within microseconds, and waking
// a sleeping thread takes about as long again. Bounded, so that on a machine
// whose every core is busy a waiting thread soon gives its core away.
constexpr std::chrono::microseconds watchBeforeSleeping{50};

// Polls `ready` until it holds or `watchBeforeSleeping` has passed; true if
// it held.
template <typename Ready>
bool watchFor(Ready ready) {
    const auto until = std::chrono::steady_clock::now() + watchBeforeSleeping;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) {
                return true;
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        if (std::chrono::steady_clock::now() >= until) {
            return ready();
        }
    }
}

// The helpers and what they share. A thread works on a step only while it
// holds `step_` shared; the calling thread holds it alone while it books a
// step and shares out the next, so a helper that wakes late never sees a
// step half set up: it joins whichever step is current when it gets in.
class Crew {
public:
    Crew(unsigned threads, const std::function<void(std::int32_t)>& doItem)
        : doItem_(doItem), shares_(threads) {
        try {
            helpers_.reserve(threads - 1);
            for (unsigned t = 1; t < threads; ++t) {
                helpers_.emplace_back([this, t] { help(t); });
            }
        } catch (...) {
            // The helpers already started are waiting for a step.
            stop();
            throw;
        }
    }

    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // Stops the helpers; the jthreads then join them.
    ~Crew() { stop(); }

    // On the calling thread: waits until no helper is still on the last
    // step, rethrows the first exception one of its items threw, then runs
    // nextStep and shares out its items. False when nextStep ended the run.
    bool startStep(const std::function<StepItems()>& nextStep) {
        // The helpers still on the last step usually leave within
        // microseconds; watched for, so that the calling thread does not
        // sleep and wake for them.
        watchFor([this] { return onStep_.load(std::memory_order_acquire) == 0; });
        StepItems items;
        {
            const std::unique_lock alone(step_);
            if (failed_.load(std::memory_order_acquire)) {
                const std::lock_guard lock(sleep_);
                std::rethrow_exception(failure_);
            }
            items = nextStep();
            if (items.count <= 0) {
                return false;
            }
            const auto threads = static_cast<std::int64_t>(shares_.size());
            for (std::int64_t t = 0; t < threads; ++t) {
                Share& share = shares_[static_cast<std::size_t>(t)];
                share.next.store(static_cast<std::int32_t>(items.first + items.count * t / threads),
                                 std::memory_order_relaxed);
                share.end = static_cast<std::int32_t>(items.first + items.count * (t + 1) / threads);
            }
        }
        {
            // Under the mutex, so that a helper about to sleep sees it.
            const std::lock_guard lock(sleep_);
            generation_.fetch_add(1, std::memory_order_release);
        }
        stepStarted_.notify_all();
        return true;
    }

    // On the calling thread: its part of the step.
    void work() {
        const std::shared_lock in(step_);
        work(0);
    }

private:
    struct alignas(64) Share {
        std::atomic<std::int32_t> next{0}; // the next item to take
        std::int32_t end = 0;              // one past the share's last item
    };

    void stop() {
        {
            const std::lock_guard lock(sleep_);
            stopping_ = true;
        }
        stepStarted_.notify_all();
    }

    void help(unsigned t) {
        std::uint64_t seen = 0;
        for (;;) {
            if (!watchFor([&] { return generation_.load(std::memory_order_relaxed) != seen; })) {
                std::unique_lock lock(sleep_);
                stepStarted_.wait(lock, [&] {
                    return stopping_ || generation_.load(std::memory_order_relaxed) != seen;
                });
            }
            const std::shared_lock in(step_);
            if (stopping()) {
                return;
            }
            const std::uint64_t now = generation_.load(std::memory_order_acquire);
            if (now != seen) {
                seen = now;
                onStep_.fetch_add(1, std::memory_order_relaxed);
                work(t);
                onStep_.fetch_sub(1, std::memory_order_release);
            }
        }
    }

    bool stopping() {
        const std::lock_guard lock(sleep_);
        return stopping_;
    }

    // Thread t's part of the step: its own share first, then the others'.
    void work(unsigned t) {
        const auto threads = static_cast<unsigned>(shares_.size());
        for (unsigned k = 0; k < threads; ++k) {
            Share& share = shares_[(t + k) % threads];
            for (;;) {
                if (failed_.load(std::memory_order_relaxed)) {
                    return;
                }
                const std::int32_t i = share.next.fetch_add(1, std::memory_order_relaxed);
                if (i >= share.end) {
                    break;
                }
                try {
                    doItem_(i);
                } catch (...) {
                    fail(std::current_exception());
                    return;
                }
            }
        }
    }

    void fail(std::exception_ptr e) {
        const std::lock_guard lock(sleep_);
        if (!failure_) {
            failure_ = std::move(e);
        }
        failed_.store(true, std::memory_order_release);
    }

    const std::function<void(std::int32_t)>& doItem_;
    std::vector<Share> shares_; // changed only with step_ held alone
    std::atomic<bool> failed_{false};
    std::atomic<std::uint64_t> generation_{0}; // steps started; changed under sleep_
    std::atomic<unsigned> onStep_{0}; // helpers working on the step
    std::shared_mutex step_;
    std::mutex sleep_;
    std::condition_variable stepStarted_; // generation_ or stopping_ changed
    bool stopping_ = false;               // under sleep_
    std::exception_ptr failure_;          // under sleep_
    // Last, so that the helpers are joined before anything they use goes.
    std::vector<std::jthread> helpers_;
};

} // namespace

void runSteps(unsigned threads, const std::function<StepItems()>& nextStep,
              const std::function<void(std::int32_t)>& doItem) {
    Crew crew(std::max(1u, threads), doItem);
    while (crew.startStep(nextStep)) {
        crew.work();
    }
}

} // namespace vokarin::odds
