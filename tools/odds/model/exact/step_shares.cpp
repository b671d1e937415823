#include "tools/odds/model/exact/step_shares.h"

#include <algorithm>
#include <cmath>

namespace vokarin::odds {

void splitByCost(std::span<const double> costs, StepItems items, std::span<std::int32_t> ends) {
    const auto shares = static_cast<std::int64_t>(ends.size());
    double total = 0;
    bool usable = true;
    for (const double cost : costs) {
        usable = usable && std::isfinite(cost) && cost >= 0;
        total += cost;
    }
    if (!usable || !(total > 0) || !std::isfinite(total)) {
        for (std::int64_t t = 0; t < shares; ++t) {
            ends[static_cast<std::size_t>(t)] =
                static_cast<std::int32_t>(items.first + items.count * (t + 1) / shares);
        }
        return;
    }
    // One walk over the items: share t ends where the running sum comes
    // nearest to (t + 1) / shares of the total (at a tie, the earlier).
    double before = 0; // the cost of the items before k
    std::int32_t k = 0;
    for (std::int64_t t = 0; t + 1 < shares; ++t) {
        const double goal = total * static_cast<double>(t + 1) / static_cast<double>(shares);
        while (k < items.count) {
            const double after = before + costs[static_cast<std::size_t>(k)];
            if (!(after - goal < goal - before)) {
                break;
            }
            before = after;
            ++k;
        }
        ends[static_cast<std::size_t>(t)] = items.first + k;
    }
    ends[static_cast<std::size_t>(shares - 1)] = items.first + items.count;
}

} // namespace vokarin::odds
