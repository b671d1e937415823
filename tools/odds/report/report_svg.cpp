#include "tools/odds/model/statistics.h"
#include "tools/odds/report/report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace vokarin::odds {
namespace {

std::string number(double x) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", x);
    return buffer;
}

// One bar chart of a distribution over 1..n, with optional simulated points.
void panel(std::string& svg, double top, const std::string& title, const std::string& axis,
           const std::vector<double>& exact, const std::vector<double>& simulated) {
    constexpr double left = 70;
    constexpr double width = 820;
    constexpr double height = 230;
    const std::size_t n = exact.size();
    double highest = 0;
    for (double p : exact) {
        highest = std::max(highest, p);
    }
    for (double p : simulated) {
        highest = std::max(highest, p);
    }
    highest = highest > 0 ? highest * 1.1 : 1;
    const double bar = width / static_cast<double>(n);
    const double bottom = top + height;
    auto y = [&](double p) { return bottom - p / highest * height; };

    svg += "<text x=\"" + number(left) + "\" y=\"" + number(top - 12) +
           R"(" font-size="15" font-weight="bold">)" + title + "</text>\n";
    svg += "<line x1=\"" + number(left) + "\" y1=\"" + number(bottom) + "\" x2=\"" +
           number(left + width) + "\" y2=\"" + number(bottom) + "\" stroke=\"#333\"/>\n";
    svg += "<line x1=\"" + number(left) + "\" y1=\"" + number(top) + "\" x2=\"" + number(left) +
           "\" y2=\"" + number(bottom) + "\" stroke=\"#333\"/>\n";
    for (int tick = 0; tick <= 4; ++tick) {
        const double p = highest * tick / 4;
        svg += "<text x=\"" + number(left - 6) + "\" y=\"" + number(y(p) + 4) +
               R"(" font-size="11" text-anchor="end">)" + number(100 * p) + "%</text>\n";
    }
    const std::size_t step = std::max<std::size_t>(1, n / 10);
    for (std::size_t k = 0; k < n; ++k) {
        const double x = left + bar * static_cast<double>(k);
        svg += "<rect x=\"" + number(x) + "\" y=\"" + number(y(exact[k])) + "\" width=\"" +
               number(std::max(bar - 1, 0.5)) + "\" height=\"" + number(bottom - y(exact[k])) +
               "\" fill=\"#4a7ab8\"/>\n";
        if ((k + 1) % step == 0 || k == 0) {
            svg += "<text x=\"" + number(x + bar / 2) + "\" y=\"" + number(bottom + 15) +
                   R"(" font-size="11" text-anchor="middle">)" + std::to_string(k + 1) +
                   "</text>\n";
        }
    }
    for (std::size_t k = 0; k < std::min(n, simulated.size()); ++k) {
        svg += "<circle cx=\"" + number(left + bar * (static_cast<double>(k) + 0.5)) + "\" cy=\"" +
               number(y(simulated[k])) + "\" r=\"2\" fill=\"#d0502a\"/>\n";
    }
    svg += "<text x=\"" + number(left + width / 2) + "\" y=\"" + number(bottom + 34) +
           R"(" font-size="12" text-anchor="middle">)" + axis + "</text>\n";
}

// The cells up to the one below which only `tail` of the mass lies.
std::size_t shownCells(const std::vector<double>& p, std::size_t from, double tail) {
    double total = 0;
    for (std::size_t k = from; k < p.size(); ++k) {
        total += p[k];
    }
    const std::size_t k = firstIndexReaching(p, total - tail, from);
    return k < p.size() ? k - from + 1 : p.size() - from;
}

std::vector<double> shares(const std::uint64_t* counts, std::size_t n, std::uint64_t total) {
    std::vector<double> out;
    for (std::size_t k = 0; k < n; ++k) {
        out.push_back(total == 0 ? 0.0
                                 : static_cast<double>(counts[k]) / static_cast<double>(total));
    }
    return out;
}

} // namespace

void writeSvg(std::ostream& out, const Report& report) {
    const LongRun& run = report.longRun;
    const std::size_t spreads =
        std::min<std::size_t>(shownCells(run.stationary, 1, 1e-4), SpinTally::spreadCells - 1);
    const std::vector<double> stationary(run.stationary.begin() + 1,
                                         run.stationary.begin() + 1 +
                                             static_cast<std::ptrdiff_t>(spreads));
    const std::size_t gapCount = std::min<std::size_t>(
        shownCells(report.winGaps.probability, 0, 1e-4), SpinTally::gapCells - 1);
    const std::vector<double> gaps(report.winGaps.probability.begin(),
                                   report.winGaps.probability.begin() +
                                       static_cast<std::ptrdiff_t>(gapCount));

    std::vector<double> simSpread;
    std::vector<double> simGaps;
    // A simulation from a counter of 0 or below shows its transient, not the long run.
    const auto* sim = report.simulation.get<SimulationResult>();
    if (sim != nullptr && report.simulation.inputs.spread > 0) {
        const SpinTally& t = sim->tally;
        simSpread = shares(t.spreadSeen.data(), spreads, t.spins);
        simGaps = shares(t.gapSeen.data(), gapCount, t.wins());
    }

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"920\" height=\"660\" "
                      "viewBox=\"0 0 920 660\" font-family=\"sans-serif\">\n"
                      "<rect width=\"920\" height=\"660\" fill=\"white\"/>\n";
    panel(svg, 40, "Odds counter as a spin begins, long run", "counter (Spread)", stationary,
          simSpread);
    panel(svg, 360, "Spins from one win to the next, long run", "spins", gaps, simGaps);
    svg += R"(<text x="70" y="645" font-size="11" fill="#555">bars: exact)";
    svg += simSpread.empty() ? "" : "; dots: simulated";
    svg += "</text>\n</svg>\n";
    out << svg;
}

} // namespace vokarin::odds
