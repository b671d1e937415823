#include "tools/odds/model/exact/first_win.h"

#include "tools/odds/model/exact/spin_transitions.h"
#include "tools/odds/model/statistics.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace vokarin::odds {
namespace {

void finish(WaitForWin& wait) {
    const SpinCountMoments moments = spinCountMoments(wait.probability);
    wait.mean = moments.mean;
    wait.standardDeviation = moments.standardDeviation;
}

// Adds `weight` times the wait from `spread` to `into`; winAt(s) is the
// chance that a spin begun at counter s wins.
template <class WinAt>
void addWait(std::int32_t spread, double weight, std::vector<double>& into, WinAt&& winAt) {
    double stillWaiting = weight;
    for (std::int32_t s = spread, k = 0; stillWaiting > 0; --s, ++k) {
        const double win = winAt(s);
        if (into.size() <= static_cast<std::size_t>(k)) {
            into.resize(static_cast<std::size_t>(k) + 1, 0.0);
        }
        into[static_cast<std::size_t>(k)] += stillWaiting * win;
        stillWaiting *= 1.0 - win;
    }
}

} // namespace

std::int64_t WaitForWin::quantile(double q) const {
    const std::size_t k = firstIndexReaching(probability, q);
    return static_cast<std::int64_t>(k < probability.size() ? k + 1 : probability.size());
}

WaitForWin waitFromSpread(std::int32_t spread) {
    if (spread < 1 || spread > maxFirstWinStart) {
        throw std::invalid_argument("the wait for a win is tabulated for counters 1.." +
                                    std::to_string(maxFirstWinStart));
    }
    WaitForWin wait;
    wait.probability.reserve(static_cast<std::size_t>(spread));
    addWait(spread, 1.0, wait.probability, winProbability);
    finish(wait);
    return wait;
}

WaitForWin winGaps(const LongRun& run) {
    // Where wins leave the counter, and how often, per spin.
    std::vector<double> leftAt(static_cast<std::size_t>(run.bound) + 1, 0.0);
    std::vector<Transition> moves;
    for (std::int32_t s = 1; s <= run.bound; ++s) {
        spinTransitions(s, moves);
        for (const Transition& t : moves) {
            if (t.row != losingRow && t.spreadAfter <= run.bound) {
                leftAt[static_cast<std::size_t>(t.spreadAfter)] +=
                    run.stationary[static_cast<std::size_t>(s)] * t.probability;
            }
        }
    }
    // The waits from all these counters walk down the same counters over
    // and over: their win chances are worked out once.
    std::vector<double> winAt(leftAt.size(), 0.0);
    for (std::int32_t s = 1; s <= run.bound; ++s) {
        winAt[static_cast<std::size_t>(s)] = winProbability(s);
    }
    WaitForWin gaps;
    for (std::int32_t s = 1; s <= run.bound; ++s) {
        if (leftAt[static_cast<std::size_t>(s)] > 0) {
            addWait(s, leftAt[static_cast<std::size_t>(s)] / run.hitFrequency, gaps.probability,
                    [&winAt](std::int32_t c) { return winAt[static_cast<std::size_t>(c)]; });
        }
    }
    finish(gaps);
    return gaps;
}

} // namespace vokarin::odds
