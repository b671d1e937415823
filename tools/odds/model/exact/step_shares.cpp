#include "tools/odds/model/exact/step_shares.h"

#include <algorithm>
#include <cmath>

namespace vokarin::odds {

void splitByPace(std::span<const double> paces, StepItems items, std::span<std::int32_t> ends) {
    const bool paced = std::all_of(paces.begin(), paces.end(),
                                   [](double pace) { return std::isfinite(pace) && pace > 0; });
    double total = 0;
    for (const double pace : paces) {
        total += paced ? pace : 1.0;
    }
    const std::int32_t last = items.first + items.count;
    double before = 0;
    std::int32_t start = items.first;
    for (std::size_t t = 0; t < paces.size(); ++t) {
        before += paced ? paces[t] : 1.0;
        // The running sum keeps the rounding from piling up from share to
        // share; clamped, so that a share never starts before the one below.
        const auto end = items.first + static_cast<std::int64_t>(std::llround(
                                           before / total * static_cast<double>(items.count)));
        start = t + 1 == paces.size()
                    ? last
                    : static_cast<std::int32_t>(std::clamp<std::int64_t>(end, start, last));
        ends[t] = start;
    }
}

} // namespace vokarin::odds
