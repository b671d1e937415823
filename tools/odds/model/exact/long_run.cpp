#include "tools/odds/model/exact/long_run.h"

#include "tools/odds/model/exact/spin_transitions.h"
#include "tools/odds/model/statistics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace vokarin::odds {
namespace {

// The chain is solved through its cycles between visits to one state: the
// counter a smallest win resets to. x(s), the expected number of spins begun
// at s per cycle, satisfies x = e + x Q, where Q is the spin's transition
// matrix with every transition into the cycle state removed and e is the unit
// vector of that state. Every other move of the counter is one step down (a
// loss) or a jump up (a win), so (I - Q) transposed is lower triangular apart
// from its first superdiagonal, with a band below of the widest upward jump.
// Gaussian elimination then only ever adds positive amounts, keeps the unit
// diagonal, and leaves an upper bidiagonal system solved from the top: no
// cancellation, so even the tiny tail probabilities come out accurate.
constexpr std::int32_t cycleState = spreadAfterSmallestWin;

struct BandSystem {
    std::int32_t width = 0;       // widest upward jump
    std::vector<double> diagonal; // a(j, j)
    std::vector<double> above;    // a(j, j + 1)
    std::vector<double> below;    // a(j + k, j) at j * width + k - 1, k = 1..width
    std::vector<double> rhs;

    double& lower(std::int32_t j, std::int32_t k) {
        return below[static_cast<std::size_t>(j) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(k - 1)];
    }
};

[[noreturn]] void unsupportedMove(std::int32_t from, std::int32_t to) {
    throw std::logic_error("a spin from counter " + std::to_string(from) + " to " +
                           std::to_string(to) + " does not fit the chain solver");
}

// Transitions of every kept counter, once.
std::vector<std::vector<Transition>> allTransitions(std::int32_t bound) {
    std::vector<std::vector<Transition>> all(static_cast<std::size_t>(bound) + 1);
    for (std::int32_t s = 1; s <= bound; ++s) {
        spinTransitions(s, all[static_cast<std::size_t>(s)]);
    }
    return all;
}

std::int32_t widestJump(const std::vector<std::vector<Transition>>& all) {
    std::int32_t width = 1;
    for (std::size_t s = 1; s < all.size(); ++s) {
        for (const Transition& t : all[s]) {
            width = std::max(width, t.spreadAfter - static_cast<std::int32_t>(s));
        }
    }
    return width;
}

std::vector<double> cycleVisits(const std::vector<std::vector<Transition>>& all,
                                std::int32_t bound) {
    BandSystem a;
    a.width = widestJump(all);
    const std::size_t n = static_cast<std::size_t>(bound) + 2;
    a.diagonal.assign(n, 1.0);
    a.above.assign(n, 0.0);
    a.below.assign(n * static_cast<std::size_t>(a.width), 0.0);
    a.rhs.assign(n, 0.0);
    a.rhs[static_cast<std::size_t>(cycleState)] = 1.0;

    // Row j of the transposed system collects the moves into j.
    for (std::int32_t from = 1; from <= bound; ++from) {
        for (const Transition& t : all[static_cast<std::size_t>(from)]) {
            const std::int32_t to = t.spreadAfter;
            if (to == cycleState || to > bound) {
                continue;
            }
            if (to == from) {
                a.diagonal[static_cast<std::size_t>(from)] -= t.probability;
            } else if (to == from - 1) {
                a.above[static_cast<std::size_t>(to)] -= t.probability;
            } else if (to > from) {
                a.lower(from, to - from) -= t.probability;
            } else {
                unsupportedMove(from, to);
            }
        }
    }

    for (std::int32_t j = 1; j <= bound; ++j) {
        for (std::int32_t k = 1; k <= a.width && j + k <= bound; ++k) {
            const double entry = a.lower(j, k);
            if (entry == 0.0) {
                continue;
            }
            const double factor = entry / a.diagonal[static_cast<std::size_t>(j)];
            const std::int32_t i = j + k;
            // Row i loses its entry in column j and takes on one in column j + 1.
            if (k == 1) {
                a.diagonal[static_cast<std::size_t>(i)] -=
                    factor * a.above[static_cast<std::size_t>(j)];
            } else {
                a.lower(j + 1, k - 1) -= factor * a.above[static_cast<std::size_t>(j)];
            }
            a.rhs[static_cast<std::size_t>(i)] -= factor * a.rhs[static_cast<std::size_t>(j)];
        }
    }

    std::vector<double> x(static_cast<std::size_t>(bound) + 1, 0.0);
    x[static_cast<std::size_t>(bound)] =
        a.rhs[static_cast<std::size_t>(bound)] / a.diagonal[static_cast<std::size_t>(bound)];
    for (std::int32_t j = bound - 1; j >= 1; --j) {
        x[static_cast<std::size_t>(j)] =
            (a.rhs[static_cast<std::size_t>(j)] -
             a.above[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j) + 1]) /
            a.diagonal[static_cast<std::size_t>(j)];
    }
    return x;
}

// The widest jump past a level and the worst drift of the counter above it,
// with every fall of more than one step counted as one step. Above the
// largest winning offset every winning draw is possible and each has
// probability proportional to 1/(s - 1), so the drift only improves with s:
// checking up to one past that offset covers all higher counters.
struct AboveBound {
    std::int32_t widestJump = 0;
    double worstDrift = -1.0;
};

AboveBound lookAbove(std::int32_t bound) {
    const std::int32_t largestOffset = winningDraws().back().offset;
    const std::int32_t last = std::max(bound + 1, largestOffset + 2);
    AboveBound result;
    std::vector<Transition> moves;
    for (std::int32_t s = bound + 1; s <= last; ++s) {
        spinTransitions(s, moves);
        double drift = 0;
        for (const Transition& t : moves) {
            const std::int32_t step = std::max(t.spreadAfter - s, -1);
            drift += t.probability * step;
            result.widestJump = std::max(result.widestJump, step);
        }
        result.worstDrift = std::max(result.worstDrift, drift);
    }
    return result;
}

} // namespace

LongRun solveLongRun(std::int32_t bound) {
    if (bound <= cycleState + 1) {
        throw std::invalid_argument("the chain needs a bound above " +
                                    std::to_string(cycleState + 1));
    }
    const auto all = allTransitions(bound);
    const std::vector<double> x = cycleVisits(all, bound);

    LongRun run;
    run.bound = bound;
    double total = 0;
    for (double v : x) {
        total += v;
    }
    run.stationary.resize(x.size());
    for (std::size_t s = 0; s < x.size(); ++s) {
        run.stationary[s] = x[s] / total;
    }

    double sum = 0;
    std::vector<double> after(run.stationary.size(), 0.0);
    for (std::int32_t s = 1; s <= bound; ++s) {
        const double p = run.stationary[static_cast<std::size_t>(s)];
        sum += p;
        run.meanSpread += p * s;
        double out = 0;
        for (const Transition& t : all[static_cast<std::size_t>(s)]) {
            out += t.probability;
            if (t.spreadAfter <= bound) {
                after[static_cast<std::size_t>(t.spreadAfter)] += p * t.probability;
            }
            if (t.row != losingRow) {
                run.rowProbability[static_cast<std::size_t>(t.row)] += p * t.probability;
            }
            if (t.spreadAfter > bound) {
                run.escapePerSpin += p * t.probability;
            }
        }
        run.transitionSumError = std::max(run.transitionSumError, std::fabs(out - 1.0));
    }
    run.probabilitySum = sum;
    for (std::size_t s = 1; s < after.size(); ++s) {
        run.balanceResidual =
            std::max(run.balanceResidual, std::fabs(after[s] - run.stationary[s]));
    }

    for (std::size_t r = 0; r < payTable.size(); ++r) {
        run.hitFrequency += run.rowProbability[r];
        run.returnToPlayer += run.rowProbability[r] * payTable[r].coinsWon;
    }
    run.meanSpinsBetweenWins = 1.0 / run.hitFrequency;
    run.takingsPer1000Spins = 1000.0 * (1.0 - run.returnToPlayer);

    // Time above the bound is the escape rate times the length of a stay
    // there; a stay starting at most widestJump above the bound, drifting down
    // by at least -worstDrift a spin, lasts widestJump / -worstDrift spins on
    // average at most (optional stopping on the counter plus the drift).
    const AboveBound above = lookAbove(bound);
    if (above.worstDrift >= 0) {
        run.neglectedBound = 1.0;
    } else {
        run.neglectedBound = run.escapePerSpin * above.widestJump / -above.worstDrift;
    }
    return run;
}

LongRun analyseLongRun(double neglectLimit) {
    constexpr std::int32_t largestBound = 1 << 20;
    for (std::int32_t bound = settledChainBound; bound <= largestBound; bound *= 2) {
        LongRun run = solveLongRun(bound);
        if (run.neglectedBound < neglectLimit) {
            return run;
        }
    }
    throw std::runtime_error("the chain did not settle below a counter of " +
                             std::to_string(largestBound));
}

std::int32_t LongRun::spreadQuantile(double q) const {
    const std::size_t s = firstIndexReaching(stationary, q, 1);
    return s < stationary.size() ? static_cast<std::int32_t>(s) : bound;
}

std::int32_t LongRun::spreadMode() const {
    std::size_t best = 1;
    for (std::size_t s = 1; s < stationary.size(); ++s) {
        if (stationary[s] > stationary[best]) {
            best = s;
        }
    }
    return static_cast<std::int32_t>(best);
}

} // namespace vokarin::odds
