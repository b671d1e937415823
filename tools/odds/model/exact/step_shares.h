#pragma once

#include "tools/odds/model/exact/step_scheduler.h"

#include <cstdint>
#include <span>

namespace vokarin::odds {

// Splits `items` into consecutive shares, one for each entry of `paces`
// (items a second of each thread, as measured; ends.size() == paces.size()
// >= 1), thread 0's first: ends[t] is one past the last item of thread t's
// share, which starts at ends[t - 1] (items.first for thread 0). The shares
// are as large as the paces make them, rounded to whole items, so that the
// threads would finish them at about the same time; they may be empty, and
// the last ends at items.first + items.count. While any pace is not a
// positive finite number (a thread not measured yet), the shares are equal.
void splitByPace(std::span<const double> paces, StepItems items, std::span<std::int32_t> ends);

} // namespace vokarin::odds
