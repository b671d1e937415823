#pragma once

#include <cstdint>
#include <vector>

namespace vokarin::odds {

// The standard normal distribution function.
double normalCdf(double z);

// The quantile of the standard normal distribution, for 0 < p < 1.
double normalQuantile(double p);

// The two-sided 95% quantile of Student's t with `degrees` degrees of freedom.
double studentT975(std::uint64_t degrees);

// The upper tail of the chi-square distribution: P(X >= x) with `degrees`
// degrees of freedom.
double chiSquareUpperTail(double x, double degrees);

// The value a chi-square statistic must stay below to pass at `confidence`.
double chiSquareCritical(double confidence, double degrees);

// A mean with the half-width of its 95% confidence interval.
struct Estimate {
    double value = 0;
    double halfWidth = 0;
    [[nodiscard]] double low() const { return value - halfWidth; }
    [[nodiscard]] double high() const { return value + halfWidth; }
    [[nodiscard]] bool covers(double x) const { return low() <= x && x <= high(); }
};

// The mean of independent, identically distributed replicate values with a
// Student-t 95% interval (no interval from a single value).
Estimate replicateMean(const std::vector<double>& values);

// The first index from `from` on at which the running sum of p, started at
// `from`, reaches q; p.size() when it never does. A sum that falls short of
// q by no more than its rounding (tieTolerance of q) reaches it: ten shares
// of 0.1 reach 0.9 at the ninth, as they do in exact arithmetic.
inline constexpr double tieTolerance = 1e-12;
std::size_t firstIndexReaching(const std::vector<double>& p, double q, std::size_t from = 0);

// Mean and standard deviation of a count of spins whose distribution gives
// probability[k] to k + 1 spins.
struct SpinCountMoments {
    double mean = 0;
    double standardDeviation = 0;
};
SpinCountMoments spinCountMoments(const std::vector<double>& probability);

} // namespace vokarin::odds
