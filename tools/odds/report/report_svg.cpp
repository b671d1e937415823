/*
 * Draws two bar charts as a single SVG: the long-run share of spins at each odds counter, and the
 * share of waits of each length between wins. writeSvg cuts both exact distributions to the cells
 * that hold nearly all the mass, turns the simulation's counts into shares over the same number of
 * cells, and calls panel once for each chart. The panels append to one string, which goes to the
 * stream at the end. Coordinates are fixed for a canvas of 920 by 660, so a change to one position
 * has to be checked against its neighbours.
 */
#include "tools/odds/model/statistics.h"
#include "tools/odds/report/chart_ticks.h"
#include "tools/odds/report/report.h"
#include "tools/odds/text/translation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vokarin::odds {
namespace {

std::string number(double x) {
    char buffer[32];
    // Two decimals are a hundredth of a unit on the canvas; snprintf cuts a longer text at 31
    // characters instead of running past the buffer.
    std::snprintf(buffer, sizeof buffer, "%.2f", x);
    return buffer;
}

// Text as the content of an SVG element: plain text, never markup.
std::string xmlText(std::string_view text) {
    // Each character is looked at once, so the ampersand of an entity just written is not escaped
    // again. Quotes pass through, which is enough for element content but not for an attribute
    // value.
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A share as a percentage with the decimals a tick step of `step` (in
// percent) needs: 1% and 0.5% and 0.25% apart read "1%", "0.5%", "0.25%".
std::string percentTick(double percent, double step) {
    const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step) - 1e-9)), 0, 4);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f%%", decimals, percent);
    return buffer;
}

// The words of one panel of the chart.
struct PanelTexts {
    std::string title;
    std::string xAxis;
    std::string yAxis;
};

// One bar chart of a distribution over 1..n, with optional simulated points.
void panel(std::string& svg, double top, const PanelTexts& texts, const std::vector<double>& exact,
           const std::vector<double>& simulated) {
    constexpr double left = 80;
    constexpr double width = 810;
    constexpr double height = 230;
    const std::size_t n = exact.size();
    // The dots count towards the maximum too, so that a simulated share above the highest bar
    // still lies inside the axes.
    double highest = 0;
    for (double p : exact) {
        highest = std::max(highest, p);
    }
    for (double p : simulated) {
        highest = std::max(highest, p);
    }
    // The y axis runs in round steps of a percent up to the first above the
    // highest bar.
    const double yStep = highest > 0 ? roundTickStep(100 * highest, 5) : 20;
    // With a highest share of 0.13 and a step of 5, 13 / 5 rounds up to 3 ticks and the axis ends
    // at 0.15. The 1e-9 stops a rounding error from adding a tick when the maximum lies on a step.
    // Without any mass the axis is 5 steps of 20%, which keeps scale above 0 for the division in
    // y.
    const int yTicks = highest > 0 ? static_cast<int>(std::ceil(100 * highest / yStep - 1e-9)) : 5;
    const double scale = yStep * yTicks / 100;
    const double bar = width / static_cast<double>(n);
    const double bottom = top + height;
    // SVG's y grows downwards, so a share is subtracted from the baseline: 0 lands on bottom and
    // scale lands on top.
    auto y = [&](double p) { return bottom - p / scale * height; };

    svg += "<text x=\"" + number(left) + "\" y=\"" + number(top - 12) +
           R"(" font-size="15" font-weight="bold">)" + xmlText(texts.title) + "</text>\n";
    svg += "<line x1=\"" + number(left) + "\" y1=\"" + number(bottom) + "\" x2=\"" +
           number(left + width) + "\" y2=\"" + number(bottom) + "\" stroke=\"#333\"/>\n";
    svg += "<line x1=\"" + number(left) + "\" y1=\"" + number(top) + "\" x2=\"" + number(left) +
           "\" y2=\"" + number(bottom) + "\" stroke=\"#333\"/>\n";
    for (int tick = 0; tick <= yTicks; ++tick) {
        const double percent = yStep * tick;
        svg += "<text x=\"" + number(left - 6) + "\" y=\"" + number(y(percent / 100) + 4) +
               R"(" font-size="11" text-anchor="end">)" + percentTick(percent, yStep) + "</text>\n";
    }
    const double middle = top + height / 2;
    svg += "<text x=\"" + number(left - 58) + "\" y=\"" + number(middle) +
           R"(" font-size="12" text-anchor="middle" transform="rotate(-90 )" + number(left - 58) +
           " " + number(middle) + ")\">" + xmlText(texts.yAxis) + "</text>\n";
    // Ticks under the first bar and every round step after it.
    const auto xStep = static_cast<std::size_t>(roundTickStep(static_cast<double>(n), 10));
    for (std::size_t k = 0; k < n; ++k) {
        const double x = left + bar * static_cast<double>(k);
        svg += "<rect x=\"" + number(x) + "\" y=\"" + number(y(exact[k])) + "\" width=\"" +
               number(std::max(bar - 1, 0.5)) + "\" height=\"" + number(bottom - y(exact[k])) +
               "\" fill=\"#4a7ab8\"/>\n";
        // Index k stands for the value k + 1. With a step of 5 the labels read 1, 5, 10, 15 and so
        // on.
        if ((k + 1) % std::max<std::size_t>(xStep, 1) == 0 || k == 0) {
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
           R"(" font-size="12" text-anchor="middle">)" + xmlText(texts.xAxis) + "</text>\n";
}

// The cells up to the one below which only `tail` of the mass lies.
std::size_t shownCells(const std::vector<double>& p, std::size_t from, double tail) {
    // The target is measured from the mass actually present from `from` on, not from 1. For 0.5,
    // 0.3, 0.15, 0.05 and a tail of 0.1 the running sum reaches 0.9 at index 2, so 3 cells are
    // shown. If no index reaches the target, all cells are.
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
        // A total of 0 gives shares of 0 instead of a division by zero.
        out.push_back(total == 0 ? 0.0
                                 : static_cast<double>(counts[k]) / static_cast<double>(total));
    }
    return out;
}

} // namespace

void writeSvg(std::ostream& out, const Report& report) {
    const LongRun& run = report.longRun;
    // Index 0 of the stationary list is the counter 0, so the chart starts at 1. The cap keeps
    // shares within the tally's cells when it reads the same number of them.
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
        // The two charts have different denominators: counters are shares of all spins, gaps are
        // shares of wins.
        simSpread = shares(t.spreadSeen.data(), spreads, t.spins);
        simGaps = shares(t.gapSeen.data(), gapCount, t.wins());
    }

    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"920\" height=\"660\" "
                      "viewBox=\"0 0 920 660\" font-family=\"sans-serif\">\n"
                      "<rect width=\"920\" height=\"660\" fill=\"white\"/>\n";
    panel(svg, 40,
          {tr("Odds counter as a spin begins, long run"), tr("odds counter (\"via.pb\")"),
           tr("share of spins")},
          stationary, simSpread);
    // The first panel's axis title sits at 40 + 230 + 34 = 304, above this panel's title at 348;
    // this one ends at 624, which leaves room for the legend at 645.
    panel(svg, 360,
          {tr("Spins from one win to the next, long run"), tr("spins from the last win"),
           tr("share of waits")},
          gaps, simGaps);
    svg += R"(<text x="80" y="645" font-size="11" fill="#555">)" +
           xmlText(simSpread.empty() ? tr("bars: exact") : tr("bars: exact; dots: simulated")) +
           "</text>\n</svg>\n";
    out << svg;
}

} // namespace vokarin::odds
