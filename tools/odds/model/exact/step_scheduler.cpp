#include "tools/odds/model/exact/step_scheduler.h"

#include "tools/odds/model/exact/step_shares.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vokarin::odds {
namespace {

// How long a thread that has run out of work watches for more before it
// goes to sleep: the next step usually comes within microseconds, and waking
// a sleeping thread takes about as long again. For the first part it only
// spins; after that it offers its core to other programs between looks, so
// that on a machine whose every core is busy the wait costs them little.
constexpr std::chrono::microseconds spinBeforeYielding{20};
constexpr std::chrono::microseconds watchBeforeSleeping{200};

// Polls `ready` until it holds or `watchBeforeSleeping` has passed; true if
// it held.
template <typename Ready> bool watchFor(Ready ready) {
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) {
                return true;
            }
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        const auto waited = std::chrono::steady_clock::now() - start;
        if (waited >= watchBeforeSleeping) {
            return ready();
        }
        if (waited >= spinBeforeYielding) {
            std::this_thread::yield();
        }
    }
}

// Sleeps until `value` no longer holds `old`. Where the system has a futex
// (Linux) that is the atomic's own wait; elsewhere, Windows among them, the
// C++ library of GCC 12 can miss a notify and sleep for ever, so a sleeping
// thread looks again every 100 microseconds instead.
template <typename T> void sleepWhileEqual(const std::atomic<T>& value, T old) {
#ifdef __linux__
    value.wait(old);
#else
    while (value.load() == old) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
#endif
}

// The helpers and what they share. Whichever thread completes the last item
// of a step books it (nextStep) and shares out the next one at once, so the
// run never waits for a sleeping thread to wake, and a thread that is late
// holds up nobody unless it holds an item.
//
// The steps take turns through a ring of share tables. A thread takes part
// in step g by counting itself in on table g % ring and then checking that g
// is still the current step (if not, it counts itself out and looks again);
// a table is set up for a new step only once nobody is counted in on it. So
// a thread that wakes late reads either the step it counted itself in on or
// none, never a table half set up.
class Crew {
public:
    Crew(unsigned threads, const std::function<StepItems()>& nextStep,
         const std::function<void(std::int32_t)>& doItem)
        : nextStep_(nextStep), doItem_(doItem), threads_(threads) {
        for (Table& table : tables_) {
            table.shares = std::vector<Share>(threads);
        }
        try {
            helpers_.reserve(threads - 1);
            for (unsigned t = 1; t < threads; ++t) {
                helpers_.emplace_back([this, t] { run(t); });
            }
        } catch (...) {
            // The helpers already started are waiting for a step.
            finish();
            throw;
        }
    }

    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

    // Ends the run if it has not ended; the jthreads then join the helpers.
    ~Crew() { finish(); }

    // On the calling thread: books the first step and works until the run
    // ends; then rethrows the first exception, if any.
    void runAll() {
        book(0);
        run(0);
        const std::lock_guard lock(failureMutex_);
        if (failure_) {
            std::rethrow_exception(failure_);
        }
    }

private:
    static constexpr std::size_t ring = 4;
    // How much an item's time in the step just done counts against what the
    // same item cost before: the shares follow a change within a few steps
    // without jumping at each step's noise.
    static constexpr double costWeight = 0.5;

    struct alignas(64) Share {
        std::atomic<std::int32_t> next{0}; // the next item to take
        std::int32_t end = 0;              // one past the share's last item
    };

    struct Table {
        std::vector<Share> shares;
        StepItems items;
        // What each item took, in seconds ([k]: item items.first + k), written
        // by the thread that did it, read once the step is complete.
        std::vector<double> seconds;
        alignas(64) std::atomic<std::int32_t> remaining{0}; // items not yet done
        alignas(64) std::atomic<unsigned> users{0};         // threads counted in
    };

    // Thread t until the run ends.
    void run(unsigned t) {
        std::uint64_t seen = 0;
        for (;;) {
            const auto moved = [&] { return generation_.load() != seen; };
            if (!watchFor(moved)) {
                sleepWhileEqual(generation_, seen);
            }
            if (finished_.load(std::memory_order_acquire)) {
                return;
            }
            const std::uint64_t g = generation_.load();
            Table& table = tables_[g % ring];
            table.users.fetch_add(1);
            if (generation_.load() != g) {
                leave(table);
                continue;
            }
            seen = g;
            if (finished_.load(std::memory_order_acquire)) {
                // g was the ending, not a step.
                leave(table);
                return;
            }
            const std::int32_t done = work(table, t);
            const bool last = done > 0 && table.remaining.fetch_sub(done) == done;
            leave(table);
            if (last) {
                book(g);
            }
        }
    }

    static void leave(Table& table) {
        if (table.users.fetch_sub(1) == 1) {
            table.users.notify_all();
        }
    }

    // Thread t's part of step's items: its own share first, then the
    // others'. Once the run has failed, items are still taken, so that the
    // step completes, but no longer done. The count of items taken; the time
    // each took is left in the table.
    std::int32_t work(Table& table, unsigned t) {
        auto start = std::chrono::steady_clock::now();
        std::int32_t taken = 0;
        for (unsigned k = 0; k < threads_; ++k) {
            Share& share = table.shares[(t + k) % threads_];
            for (;;) {
                const std::int32_t i = share.next.fetch_add(1, std::memory_order_relaxed);
                if (i >= share.end) {
                    break;
                }
                ++taken;
                if (failed_.load(std::memory_order_relaxed)) {
                    continue;
                }
                try {
                    doItem_(i);
                } catch (...) {
                    fail(std::current_exception());
                }
                if (timed_) {
                    const auto end = std::chrono::steady_clock::now();
                    table.seconds[static_cast<std::size_t>(i - table.items.first)] =
                        std::chrono::duration<double>(end - start).count();
                    start = end;
                }
            }
        }
        return taken;
    }

    // What each item of the step just completed cost, blended into what the
    // same item cost before; items that step did not have keep theirs.
    void learnCosts(const Table& table) {
        const auto count = static_cast<std::size_t>(table.items.count);
        if (cost_.size() < count) {
            cost_.resize(count, 0.0);
        }
        for (std::size_t k = 0; k < count; ++k) {
            const double measured = table.seconds[k];
            cost_[k] =
                cost_[k] > 0 ? (1 - costWeight) * cost_[k] + costWeight * measured : measured;
        }
    }

    // Once step g is complete (0: before the first): books it and shares out
    // the next, or ends the run.
    void book(std::uint64_t g) {
        if (failed_.load(std::memory_order_acquire)) {
            finish();
            return;
        }
        StepItems items;
        try {
            items = nextStep_();
        } catch (...) {
            fail(std::current_exception());
            finish();
            return;
        }
        if (items.count <= 0) {
            finish();
            return;
        }
        if (g > 0 && timed_) {
            learnCosts(tables_[g % ring]);
        }
        Table& table = tables_[(g + 1) % ring];
        // Only a thread that woke a whole ring of steps late can still be
        // counted in; it is only looking at exhausted shares.
        if (!watchFor([&] { return table.users.load() == 0; })) {
            for (unsigned u = table.users.load(); u != 0; u = table.users.load()) {
                sleepWhileEqual(table.users, u);
            }
        }
        try {
            shareOut(table, items);
        } catch (...) {
            fail(std::current_exception());
            finish();
            return;
        }
        table.remaining.store(items.count, std::memory_order_relaxed);
        generation_.store(g + 1);
        generation_.notify_all();
    }

    // The step's items in consecutive shares, thread 0's first, each of
    // about the same cost as the same items took before: so a thread keeps
    // about the same items from step to step, one that has costlier items
    // (or runs slower) gets fewer, and all finish their own at about the
    // same time and seldom need to take another's. Items not seen before
    // are taken to cost what the others did on average. May throw
    // std::bad_alloc.
    void shareOut(Table& table, StepItems items) {
        const auto count = static_cast<std::size_t>(items.count);
        table.seconds.resize(count);
        costs_.resize(count);
        double known = 0;
        std::size_t measured = 0;
        for (std::size_t k = 0; k < std::min(count, cost_.size()); ++k) {
            known += cost_[k];
            measured += cost_[k] > 0 ? 1 : 0;
        }
        const double average = measured > 0 ? known / static_cast<double>(measured) : 0;
        for (std::size_t k = 0; k < count; ++k) {
            costs_[k] = k < cost_.size() && cost_[k] > 0 ? cost_[k] : average;
        }
        splitByCost(costs_, items, ends_);
        table.items = items;
        std::int32_t start = items.first;
        for (unsigned t = 0; t < threads_; ++t) {
            Share& share = table.shares[t];
            share.next.store(start, std::memory_order_relaxed);
            share.end = ends_[t];
            start = ends_[t];
        }
    }

    void finish() {
        finished_.store(true);
        generation_.fetch_add(1);
        generation_.notify_all();
    }

    void fail(std::exception_ptr e) {
        {
            const std::lock_guard lock(failureMutex_);
            if (!failure_) {
                failure_ = std::move(e);
            }
        }
        failed_.store(true, std::memory_order_release);
    }

    const std::function<StepItems()>& nextStep_;
    const std::function<void(std::int32_t)>& doItem_;
    unsigned threads_; // set once, by the constructor
    // Whether items are timed and their costs learnt: one thread has one
    // share, the whole step, whatever they cost.
    bool timed_ = threads_ > 1;
    std::array<Table, ring> tables_;
    // What each item of a step costs, as learnt ([k]: the step's k-th item;
    // 0: never measured), the costs a split goes by, and where each share
    // ends; only read and written by whichever thread books a step.
    std::vector<double> cost_;
    std::vector<double> costs_;
    std::vector<std::int32_t> ends_ = std::vector<std::int32_t>(threads_, 0);
    alignas(64) std::atomic<std::uint64_t> generation_{0}; // the current step
    std::atomic<bool> finished_{false};
    std::atomic<bool> failed_{false};
    std::mutex failureMutex_;
    std::exception_ptr failure_;
    // Last, so that the helpers are joined before anything they use goes.
    std::vector<std::jthread> helpers_;
};

} // namespace

void runSteps(unsigned threads, const std::function<StepItems()>& nextStep,
              const std::function<void(std::int32_t)>& doItem) {
    Crew crew(std::max(1U, threads), nextStep, doItem);
    crew.runAll();
}

} // namespace vokarin::odds
