#pragma once

#include "tools/odds/model/simulation/draw_checks.h"

#include <string>
#include <vector>

namespace vokarin::odds {

// The family-wise level of the draw checks' one verdict: a sound generator
// fails it in at most this share of runs, whatever the number of checks.
inline constexpr double drawVerdictLevel = 0.01;

// The one verdict over all the draw checks together, by Holm's step-down
// correction of Bonferroni's: with the p-values in rising order p(1) <= ...
// <= p(m), the first k checks fail together when p(i) <= level / (m - i + 1)
// for every i up to k. It holds its level whatever the checks' dependence,
// and the offset checks, which share their draws, only make it stricter
// than it need be.
struct DrawVerdict {
    bool passed = true;
    double level = drawVerdictLevel;
    // For each check, in the order of the checks: it fails together with
    // the others (below Holm's line), not only below its own.
    std::vector<bool> failsTogether;

    // "Holm-Bonferroni": the name the JSON report gives the method.
    static constexpr const char* method = "Holm-Bonferroni";
};

// The verdict on `checks` at `level`, 0 < level < 1; no checks at all pass.
DrawVerdict drawVerdict(const std::vector<DrawCheck>& checks, double level = drawVerdictLevel);

} // namespace vokarin::odds
