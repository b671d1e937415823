#pragma once

#include "tools/odds/model/exact/step_scheduler.h"

#include <cstdint>
#include <span>

namespace vokarin::odds {

// Splits `items` into ends.size() >= 1 consecutive shares of about equal
// cost, thread 0's first: ends[t] is one past the last item of thread t's
// share, which starts at ends[t - 1] (items.first for thread 0), and the
// last ends at items.first + items.count. costs[k] is what item
// items.first + k is expected to cost (costs.size() == items.count); each
// share ends at the item boundary nearest to its part of the total (the
// earlier one at a tie), so a share may be empty. While the costs are not all finite and >= 0 with
// a positive sum (nothing measured yet), the shares are of equal counts.
void splitByCost(std::span<const double> costs, StepItems items, std::span<std::int32_t> ends);

} // namespace vokarin::odds
