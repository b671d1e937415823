/*
 * Sorts the checks by p-value through an index list, then walks up from the smallest, so each
 * result lands at its check's own place in the input.
 */
#include "tools/odds/model/simulation/draw_verdict.h"

#include <algorithm>
#include <numeric>

namespace vokarin::odds {

DrawVerdict drawVerdict(const std::vector<DrawCheck>& checks, double level) {
    DrawVerdict verdict;
    verdict.level = level;
    verdict.failsTogether.assign(checks.size(), false);
    std::vector<std::size_t> order(checks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return checks[a].pValue < checks[b].pValue;
    });
    const std::size_t m = checks.size();
    for (std::size_t i = 0; i < m; ++i) {
        // The step-down stops at the first p-value above its line.
        if (!(checks[order[i]].pValue <= level / static_cast<double>(m - i))) {
            break;
        }
        verdict.failsTogether[order[i]] = true;
        verdict.passed = false;
    }
    return verdict;
}

} // namespace vokarin::odds
