#pragma once

#include <chrono>
#include <functional>

namespace vokarin::odds {

// Runs `work` once on each of `threads` >= 1 new threads and, while any of
// them runs, calls `watch` on the calling thread about every `period`;
// returns once every thread has returned from `work` and been joined.
//
// If a thread cannot be started, `work` throws on any thread, or `watch`
// throws: `stop` is called (once, on whichever thread saw the failure first;
// it must make every running `work` return soon and must not throw), no
// further thread is started, every thread started is joined, and the first
// exception is rethrown here. What `work` did until then stays done.
void runWorkers(unsigned threads, const std::function<void()>& work,
                const std::function<void()>& stop, const std::function<void()>& watch,
                std::chrono::milliseconds period);

} // namespace vokarin::odds
