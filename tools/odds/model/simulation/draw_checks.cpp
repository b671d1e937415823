/*
 * Draws face and offset values as a spin would, two outputs at a time, and turns their tallies
 * into pass or fail checks. Both checkDraws overloads refuse a bad spin count first and then run
 * the same loop, one on the caller's source, the other on a block generator seeded here. The loop
 * makes a single pass and keeps only counts and running sums, so memory does not grow with the
 * spins. The results come in a fixed order: the face draw, the offset ranges as listed, the runs,
 * then the two correlations.
 */
#include "tools/odds/model/simulation/draw_checks.h"

#include "game/pay_table.h"
#include "tools/odds/model/simulation/mt19937_block.h"
#include "tools/odds/model/statistics.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vokarin::odds {
namespace {

// Takes every cell as equally likely, and `total` must be the sum of `counts`. Counts of 5200 and
// 4800 with a total of 10000 expect 5000 each, so x = 40000 / 5000 twice = 16, with 1 degree of
// freedom.
DrawCheck chiSquare(DrawCheck::Kind kind, const std::vector<std::uint64_t>& counts, double total) {
    const double expected = total / static_cast<double>(counts.size());
    double x = 0;
    for (std::uint64_t c : counts) {
        const double d = static_cast<double>(c) - expected;
        x += d * d / expected;
    }
    DrawCheck check{.kind = kind, .cells = static_cast<std::int32_t>(counts.size())};
    check.statistic = x;
    // The counts must add up to the total, so the last one is fixed by the others and one degree
    // is lost.
    check.degrees = static_cast<double>(counts.size() - 1);
    check.critical = chiSquareCritical(drawCheckConfidence, check.degrees);
    check.pValue = chiSquareUpperTail(x, check.degrees);
    // One-sided: only counts that are too uneven fail, while unusually even ones give a small x
    // and pass.
    check.passed = x < check.critical;
    return check;
}

// Two-sided: a z far from 0 in either direction fails, and so does an infinite one.
DrawCheck normalCheck(DrawCheck::Kind kind, double z) {
    DrawCheck check{.kind = kind};
    check.statistic = z;
    // The confidence is split over both tails: 0.99 asks for the quantile at 0.995, about 2.576,
    // which leaves 0.005 on each side.
    check.critical = normalQuantile(0.5 + drawCheckConfidence / 2);
    check.pValue = 2.0 * normalCdf(-std::fabs(z));
    check.passed = std::fabs(z) < check.critical;
    return check;
}

// Lag-one serial correlation of a sequence, as z = r * sqrt(n).
class SerialCorrelation {
public:
    void add(double x) {
        // The first value has no predecessor, so n values add n - 1 products.
        if (count_ > 0) {
            sumProducts_ += previous_ * x;
        }
        sum_ += x;
        sumSquares_ += x * x;
        previous_ = x;
        first_ = count_ == 0 ? x : first_;
        ++count_;
    }
    [[nodiscard]] double z() const {
        const auto n = static_cast<double>(count_);
        const double mean = sum_ / n;
        const double variance = sumSquares_ / n - mean * mean;
        // sum (x_i - m)(x_i+1 - m) over n - 1 pairs, from the raw sums.
        const double pairs = n - 1;
        // Summed over the pairs, x_i + x_i+1 counts every value twice except the first and the
        // last, which is what previous_ holds by now. For 1, 1, 3, 3 the mean is 2 and the
        // products sum to 13, so 13 - 2 * 12 + 3 * 4 = 1 and the covariance is 0.25; with a
        // variance of 1, z = 0.25 * 2 = 0.5.
        const double covariance =
            (sumProducts_ - mean * (2 * sum_ - first_ - previous_) + pairs * mean * mean) / n;
        return covariance / variance * std::sqrt(n);
    }

private:
    std::uint64_t count_ = 0;
    double sum_ = 0, sumSquares_ = 0, sumProducts_ = 0, previous_ = 0, first_ = 0;
};

// Runs before any output is drawn, so a refused call leaves the caller's source where it was. The
// lower bound also keeps the divisions by n and n - 1 below away from zero.
void checkSpinCount(std::uint64_t spins) {
    if (spins < minCheckDraws || spins > maxCheckDraws) {
        throw std::invalid_argument("the draw checks need " + std::to_string(minCheckDraws) + ".." +
                                    std::to_string(maxCheckDraws) + " spins");
    }
}

// The checks on any source whose next() gives the outputs in order; a
// template so that the block generator's next() inlines into the loop.
template <class Source> std::vector<DrawCheck> checkDrawsFrom(Source& source, std::uint64_t spins) {
    constexpr std::size_t faces = faceTable.size();
    constexpr std::size_t rangeCount = std::size(checkedOffsetRanges);
    std::vector<std::uint64_t> faceCounts(faces, 0);
    std::vector<std::vector<std::uint64_t>> offsetCounts;
    for (std::int32_t n : checkedOffsetRanges) {
        offsetCounts.emplace_back(static_cast<std::size_t>(n), 0);
    }
    std::uint64_t high = 0;
    std::uint64_t runs = 0;
    bool previousHigh = false;
    SerialCorrelation faceSerial;
    SerialCorrelation outputSerial;

    for (std::uint64_t i = 0; i < spins; ++i) {
        // The two calls stand in separate statements because their order matters: the face takes
        // the first output and the offset the second.
        const std::uint32_t faceOutput = source.next();
        const std::uint32_t offsetOutput = source.next();
        const std::int32_t d = drawFrom(faceOutput, static_cast<std::int32_t>(faces));
        ++faceCounts[static_cast<std::size_t>(d)];
        // Each offset range sees the same outputs: every spin draws its
        // offset from the output after the face's, whatever the range.
        for (std::size_t r = 0; r < rangeCount; ++r) {
            ++offsetCounts[r][static_cast<std::size_t>(
                drawFrom(offsetOutput, checkedOffsetRanges[r]))];
        }
        // The halves need not be equal: faces / 2 rounds down, and the runs test works from the
        // number of high draws actually counted.
        const bool isHigh = d >= static_cast<std::int32_t>(faces / 2);
        high += isHigh ? 1 : 0;
        // The first draw opens a run whichever side it is on; after that each change of side opens
        // another, so low, low, high, low makes 3 runs.
        if (i == 0 || isHigh != previousHigh) {
            ++runs;
        }
        previousHigh = isHigh;
        faceSerial.add(static_cast<double>(d));
        // Dividing by 2^32 brings an output into [0, 1). Both outputs go in as drawn, so the
        // sequence has 2 * spins values and pairs neighbours within a spin as well as across
        // spins.
        outputSerial.add(static_cast<double>(faceOutput) / 4294967296.0);
        outputSerial.add(static_cast<double>(offsetOutput) / 4294967296.0);
    }

    std::vector<DrawCheck> checks;
    checks.push_back(chiSquare(DrawCheck::Kind::faceDraw, faceCounts, static_cast<double>(spins)));
    for (std::size_t r = 0; r < rangeCount; ++r) {
        checks.push_back(
            chiSquare(DrawCheck::Kind::offsetDraw, offsetCounts[r], static_cast<double>(spins)));
    }
    // Wald-Wolfowitz runs of face draws above and below the middle.
    const auto n = static_cast<double>(spins);
    const auto n1 = static_cast<double>(high);
    const double n2 = n - n1;
    // Mean and variance of the number of runs when n1 high and n2 low draws fall in random order:
    // 5 of each give a mean of 50 / 10 + 1 = 6 and a variance of 50 * 40 / (100 * 9), about 2.2.
    const double meanRuns = 2 * n1 * n2 / n + 1;
    const double varianceRuns = 2 * n1 * n2 * (2 * n1 * n2 - n) / (n * n * (n - 1));
    // Draws all on one side of the middle leave no variance: as far off as can be.
    const double runsZ = varianceRuns > 0
                             ? (static_cast<double>(runs) - meanRuns) / std::sqrt(varianceRuns)
                             : std::numeric_limits<double>::infinity();
    checks.push_back(normalCheck(DrawCheck::Kind::runs, runsZ));
    checks.push_back(normalCheck(DrawCheck::Kind::faceSerialCorrelation, faceSerial.z()));
    checks.push_back(normalCheck(DrawCheck::Kind::outputSerialCorrelation, outputSerial.z()));
    return checks;
}

} // namespace

std::string DrawCheck::statisticName() const {
    return statisticKind() == Statistic::chiSquare ? "chi-square" : "z";
}

std::string DrawCheck::name() const {
    switch (kind) {
    case Kind::faceDraw:
        return "face draw, " + std::to_string(cells) + " cells";
    case Kind::offsetDraw:
        return "offset draw over " + std::to_string(cells);
    case Kind::runs:
        return "runs of face draws above and below the middle";
    case Kind::faceSerialCorrelation:
        return "serial correlation of successive face draws";
    case Kind::outputSerialCorrelation:
        break;
    }
    return "serial correlation of successive outputs";
}

std::vector<DrawCheck> checkDraws(RandomSource& source, std::uint64_t spins) {
    checkSpinCount(spins);
    return checkDrawsFrom(source, spins);
}

std::vector<DrawCheck> checkDraws(std::uint32_t seed, std::uint64_t spins) {
    checkSpinCount(spins);
    Mt19937Block source(seed);
    return checkDrawsFrom(source, spins);
}

} // namespace vokarin::odds
