/*
 * Computes the normal, Student-t and chi-square figures for intervals and tests, and sums up
 * replicates and discrete distributions. The chi-square tail comes from one of two expansions of
 * the incomplete gamma function, picked by where x lies. Both quantile searches bisect the
 * matching distribution function, and replicateMean takes its factor from studentT975.
 */
#include "tools/odds/model/statistics.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace vokarin::odds {
namespace {

// The regularised lower incomplete gamma function P(a, x), by its series for
// x < a + 1 and by its continued fraction otherwise (both converge quickly
// there).
double lowerGammaSeries(double a, double x) {
    // Each term is the last times x / (a + n). For a = 1, x = 1 they run 1, 1/2, 1/6, ... and sum
    // to e - 1; the factor e^-1 then gives 0.632.
    double term = 1.0 / a;
    double sum = term;
    for (int n = 1; n < 10000; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * 1e-16) {
            break;
        }
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

double upperGammaFraction(double a, double x) {
    // Lentz's method on the continued fraction of Q(a, x).
    constexpr double tiny = 1e-300;
    // With a = 1 and x = 3, b is 3 and h starts at 1/3; the first step has an = 0 and delta = 1,
    // so the loop ends and the result is e^-3, about 0.0498.
    double b = x + 1.0 - a;
    double c = 1.0 / tiny;
    double d = 1.0 / b;
    double h = d;
    for (int i = 1; i < 10000; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::fabs(d) < tiny) {
            d = tiny;
        }
        c = b + an / c;
        if (std::fabs(c) < tiny) {
            c = tiny;
        }
        d = 1.0 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1.0) < 1e-16) {
            break;
        }
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

} // namespace

double normalCdf(double z) {
    // erfc keeps its precision far in the lower tail, where 1 + erf would cancel to 0.
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

double normalQuantile(double p) {
    // Written as a negation so that NaN is refused too.
    if (!(p > 0.0 && p < 1.0)) {
        throw std::invalid_argument("normal quantile needs 0 < p < 1");
    }
    // Bisection on the distribution function: slow but plain, and only ever
    // asked for a handful of values.
    double lo = -40.0;
    double hi = 40.0;
    for (int i = 0; i < 200; ++i) {
        const double mid = 0.5 * (lo + hi);
        (normalCdf(mid) < p ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double studentT975(std::uint64_t degrees) {
    if (degrees == 0) {
        return std::numeric_limits<double>::infinity();
    }
    // Tabulated up to 30 degrees of freedom, the Cornish-Fisher expansion
    // beyond (good to better than 1e-4 there; at 6 it is still 1.4e-3 off).
    static constexpr double small[] = {
        12.7062, 4.3027, 3.1824, 2.7764, 2.5706, 2.4469, 2.3646, 2.3060, 2.2622, 2.2281,
        2.2010,  2.1788, 2.1604, 2.1448, 2.1314, 2.1199, 2.1098, 2.1009, 2.0930, 2.0860,
        2.0796,  2.0739, 2.0687, 2.0639, 2.0595, 2.0555, 2.0518, 2.0484, 2.0452, 2.0423};
    if (degrees <= std::size(small)) {
        return small[degrees - 1];
    }
    const double z = 1.959963984540054;
    const auto n = static_cast<double>(degrees);
    const double z3 = z * z * z;
    const double z5 = z3 * z * z;
    const double z7 = z5 * z * z;
    // For 40 degrees the terms are 1.95996 + 0.0593 + 0.0018 + 0.00004, about 2.0211.
    return z + (z3 + z) / (4 * n) + (5 * z5 + 16 * z3 + 3 * z) / (96 * n * n) +
           (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * n * n * n);
}

double chiSquareUpperTail(double x, double degrees) {
    if (x <= 0) {
        return 1.0;
    }
    const double a = degrees / 2.0;
    const double half = x / 2.0;
    return half < a + 1.0 ? 1.0 - lowerGammaSeries(a, half) : upperGammaFraction(a, half);
}

double chiSquareCritical(double confidence, double degrees) {
    const double tail = 1.0 - confidence;
    double lo = 0.0;
    // Mean plus 20 standard deviations plus 100: for 8 degrees, 8 + 80 + 100 = 188.
    double hi = degrees + 20.0 * std::sqrt(2.0 * degrees) + 100.0;
    for (int i = 0; i < 200; ++i) {
        // The tail shrinks as x grows, so a tail still above the target moves lo up. At confidence
        // 0.95 with 2 degrees the search ends near 5.99.
        const double mid = 0.5 * (lo + hi);
        (chiSquareUpperTail(mid, degrees) > tail ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

Estimate replicateMean(const std::vector<double>& values) {
    Estimate e;
    if (values.empty()) {
        return e;
    }
    double sum = 0;
    for (double v : values) {
        sum += v;
    }
    const auto n = static_cast<double>(values.size());
    e.value = sum / n;
    if (values.size() < 2) {
        // One value says nothing of the spread; covers() then accepts any finite x.
        e.halfWidth = std::numeric_limits<double>::infinity();
        return e;
    }
    double squares = 0;
    for (double v : values) {
        squares += (v - e.value) * (v - e.value);
    }
    const double sd = std::sqrt(squares / (n - 1));
    // For the values 1, 2, 3 the mean is 2 and sd is 1, and 4.3027 / sqrt(3) gives a half-width of
    // about 2.48.
    e.halfWidth = studentT975(values.size() - 1) * sd / std::sqrt(n);
    return e;
}

std::size_t firstIndexReaching(const std::vector<double>& p, double q, std::size_t from) {
    const double reached = q - q * tieTolerance;
    double sum = 0;
    for (std::size_t k = from; k < p.size(); ++k) {
        sum += p[k];
        if (sum >= reached) {
            return k;
        }
    }
    return p.size();
}

SpinCountMoments spinCountMoments(const std::vector<double>& probability) {
    double mean = 0;
    double squares = 0;
    for (std::size_t k = 0; k < probability.size(); ++k) {
        const auto spins = static_cast<double>(k + 1);
        mean += spins * probability[k];
        squares += spins * spins * probability[k];
    }
    // Rounding can leave a variance just below 0 when one count holds all the probability, and
    // sqrt would then return NaN. For {0.5, 0.5} the mean is 1.5, squares is 2.5 and the deviation
    // 0.5.
    return {mean, std::sqrt(std::max(0.0, squares - mean * mean))};
}

} // namespace vokarin::odds
