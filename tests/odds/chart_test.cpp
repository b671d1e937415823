/*
 * Checks the axis ticks of the tool's SVG chart, first through roundTickStep alone and then on a
 * file the tool writes. The labels are read back from the SVG as plain text, picked by their
 * anchor, and their steps are tested for being 1, 2 or 5 times a power of ten. A change in the
 * label markup or the captions therefore fails the test too.
 */
#include "tool_run.h"
#include "tools/odds/report/chart_ticks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace vokarin::odds {
namespace {

// In these cases the span per tick is raised to the next round step: 140 / 10 = 14 becomes 20,
// which makes 7 intervals.
TEST(ChartTicks, StepsAreRoundAndGiveAboutTheTicksWanted) {
    struct Case {
        double span;
        int wanted;
        double step;
    };
    for (const Case& c : {
             Case{140, 10, 20}, // not 14
             Case{42, 10, 5},   // not 4.2
             Case{10, 10, 1},
             Case{3.33, 5, 1}, // percent: 0%, 1%, 2%, 3%, 4%
             Case{4.43, 5, 1},
             Case{0.83, 5, 0.2}, // not 0.83 / 5 = 0.166
             Case{0.5, 5, 0.1},
             Case{2.2, 5, 0.5},
             Case{1e6, 4, 5e5},
         }) {
        const double step = roundTickStep(c.span, c.wanted);
        EXPECT_NEAR(step, c.step, c.step * 1e-12) << c.span << " in " << c.wanted;
        EXPECT_LE(c.span / step, c.wanted * (1 + 1e-9)) << c.span;
    }
}

// The numbers of the chart's tick labels, y axis (text-anchor="end", a
// percentage) or x axis (the first bar and then a round step).
std::vector<double> ticks(const std::string& svg, const std::string& anchor) {
    std::vector<double> found;
    // The anchor must be the tag's last attribute, and captions drop out because they are not
    // numbers.
    const std::regex label("text-anchor=\"" + anchor + "\">([0-9.]+)%?</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), label);
         it != std::sregex_iterator(); ++it) {
        found.push_back(std::stod((*it)[1].str()));
    }
    return found;
}

bool round(double step) {
    // 0.2 gives the power 0.1 and the mantissa 2. A step of 0 or less ends in NaN, which fails the
    // comparisons, so equal labels count as not round.
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double mantissa = step / power;
    return std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
           std::fabs(mantissa - 5) < 1e-9;
}

TEST(Chart, TicksFallAtRoundStepsAndTheYAxisIsLabelled) {
    const std::string chart = tooltest::testFileBase() + ".svg";
    const tooltest::ToolRun run = tooltest::runTool("--checks 0 --no-session --svg " + chart);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string svg = tooltest::slurp(chart);
    const std::vector<double> y = ticks(svg, "end");
    ASSERT_GE(y.size(), 6U);
    EXPECT_EQ(y.front(), 0);
    EXPECT_TRUE(round(y[1] - y[0])) << y[1] - y[0];
    const std::vector<double> x = ticks(svg, "middle");
    ASSERT_GE(x.size(), 3U);
    EXPECT_EQ(x[0], 1);
    // The second label is itself the step, since bar 1 stands before the multiples: with 1, 5, 10
    // the difference 4 would not be round.
    EXPECT_TRUE(round(x[1])) << x[1];
    EXPECT_EQ(std::fmod(x[2], x[1]), 0) << x[2];
    EXPECT_NE(svg.find(">share of spins</text>"), std::string::npos);
    EXPECT_NE(svg.find(">share of waits</text>"), std::string::npos);
    EXPECT_NE(svg.find("rotate(-90"), std::string::npos);
}

} // namespace
} // namespace vokarin::odds
