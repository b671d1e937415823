/*
 * Shares out groups of work among threads, with all state after construction guarded by one mutex.
 * A call of next does two jobs under a single lock: it gives back the group just played, then
 * takes another. A thread joins waiting_ only when ready_ is empty, and ready_ grows only when
 * waiting_ is empty, so the two are never both filled.
 */
#include "tools/odds/model/simulation/turn_queue.h"

#include <algorithm>

namespace vokarin::odds {

TurnQueue::TurnQueue(unsigned groups) : unfinished_(groups) {
    for (unsigned g = 0; g < groups; ++g) {
        ready_.push_back(g);
    }
}

std::optional<unsigned> TurnQueue::next(std::optional<unsigned> played, bool more) {
    std::unique_lock lock(mutex_);
    if (played) {
        if (!more) {
            if (--unfinished_ == 0) {
                changed_.notify_all();
            }
        } else if (stopped_) {
            return std::nullopt;
        } else if (!waiting_.empty()) {
            *waiting_.front() = played;
            // Popped at once, so that a second thread ending its turn cannot overwrite the slot
            // before its owner wakes.
            waiting_.pop_front();
            changed_.notify_all();
        } else if (ready_.empty()) {
            return played;
        } else {
            ready_.push_back(*played);
        }
    }
    if (stopped_) {
        return std::nullopt;
    }
    if (!ready_.empty()) {
        const unsigned g = ready_.front();
        ready_.pop_front();
        return g;
    }
    std::optional<unsigned> handed;
    // Points into this thread's stack, so the entry must be gone before returning: the handing
    // thread pops it, or the erase below does.
    waiting_.push_back(&handed);
    changed_.wait(lock, [&] { return handed || stopped_ || unfinished_ == 0; });
    if (!handed) {
        // Not handed one: still among the waiting.
        waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &handed));
        return std::nullopt;
    }
    if (stopped_) {
        return std::nullopt;
    }
    return handed;
}

void TurnQueue::stop() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    changed_.notify_all();
}

unsigned TurnQueue::waitingThreads() {
    const std::lock_guard lock(mutex_);
    return static_cast<unsigned>(waiting_.size());
}

} // namespace vokarin::odds
