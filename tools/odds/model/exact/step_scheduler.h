#pragma once

#include <cstdint>
#include <functional>

namespace vokarin::odds {

// The items of one step: first, first + 1, ..., first + count - 1.
struct StepItems {
    std::int32_t first = 0;
    std::int32_t count = 0;
};

// Runs a sequence of steps whose items are independent of each other, on
// `threads` >= 1 threads: the calling thread and threads - 1 helpers, started
// here and joined before this returns, whatever happens.
//
// nextStep() returns the items of the coming step; a count of 0 ends the run.
// It is called before the first step and after each one, by one thread at a
// time and never while an item runs: on the calling thread first, then on
// whichever thread completed the step. doItem(i) is called exactly once for
// each item of the step, on any of the threads, concurrently for different
// items. Everything a step's items wrote is visible to nextStep and to the
// next step's items, and everything nextStep wrote to the next step's items.
//
// The step's items are split into consecutive shares, thread 0's first, of
// about equal cost (splitByCost), an item's cost being what the item of the
// same place took in the steps before, timed as it ran: so a thread keeps about
// the same part of the range from step to step (the items that nextStep numbers
// alike should be alike), and one whose items cost more, or that runs slower,
// gets fewer. Each thread takes first the items of its own share, in order,
// then helps with the others' shares. The thread that completes a step books it
// and starts the next at once, so a thread that is late holds up only the items
// it has taken. A thread with nothing to do watches for the next step for at
// most 200 microseconds (spinning for the first 20, yielding its core between
// looks after that) and then sleeps until it comes.
//
// If doItem or nextStep throws (or a helper cannot be started, or the scheduler
// runs out of memory for a step's shares), the run stops: no further item is
// started, items already running on other threads finish, nextStep is not
// called again, every helper is joined, and the first exception is rethrown on
// the calling thread. What the items wrote until then stays as they left it.
void runSteps(unsigned threads, const std::function<StepItems()>& nextStep,
              const std::function<void(std::int32_t)>& doItem);

} // namespace vokarin::odds
