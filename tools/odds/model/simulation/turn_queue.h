#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace vokarin::odds {

// Hands the groups 0..groups - 1 of a run to the threads that play them, a
// turn at a time. Groups no thread holds wait in line, and a thread that
// ends a turn while some wait puts its group at the back and takes the
// front, so that where the threads do not divide the groups evenly every
// group still moves on at the same pace and they all end together. Where
// none waits (as many groups as threads) the thread keeps its group, whose
// state stays in its core's caches. A thread without a group waits, and the
// next thread to end a turn with spins left hands it its group: a group
// held up on a core that other work shares is played on by a free core.
class TurnQueue {
public:
    explicit TurnQueue(unsigned groups);

    // The group the calling thread plays next. `played` is the group its
    // last turn played (none on its first call), `more` whether that group
    // has spins left. A group with spins left goes to the longest-waiting
    // thread if one waits, else stays with this thread if no group is in
    // line, else goes to the back of the line. Then this thread takes the
    // front of the line, or waits for a group handed to it. Returns none
    // once every group is done or stop() was called.
    std::optional<unsigned> next(std::optional<unsigned> played, bool more);

    // Makes every call of next return none from now on, waiting ones too.
    void stop();

    // The threads waiting in next for a group to be handed to them.
    [[nodiscard]] unsigned waitingThreads();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<unsigned> ready_; // groups no thread holds, the first in line first
    // Where the waiting threads' groups go, the longest-waiting first.
    std::deque<std::optional<unsigned>*> waiting_;
    unsigned unfinished_;
    bool stopped_ = false;
};

} // namespace vokarin::odds
