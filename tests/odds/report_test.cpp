// The tool's reports, read back as a user reads them: every figure of the
// JSON report against a computation of its own here, the text report showing
// the same figures, the report model's parts with their inputs, and the parts
// the report leaves out with their reasons.
#include "game/pay_table.h"
#include "support/temp_dir.h"
#include "tool_run.h"
#include "tools/odds/cli/options.h"
#include "tools/odds/report/report.h"
#include "tools/odds/report/text_format.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

namespace vokarin::odds {
namespace {

using nlohmann::json;
using tooltest::runTool;
using tooltest::runToolFlat;
using tooltest::ToolRun;

// 36 replications of 65536 spins each: every replication the same length,
// so the mean of their means is the mean over all spins.
constexpr const char* equalReplications = "--simulate 2359296 --threads 2";
// The session test takes the stake of 10 coins and the 300 sessions from here as literals, so a
// change to either must be made there too. The simulated spins again divide into 36 equal
// replications.
constexpr const char* fullRun =
    "--checks 1e4 --simulate 2359296 --threads 2 --sessions 300 --coins 10";

// Runs the tool with its JSON report on standard output, so the whole output must parse. The
// status is checked with EXPECT because gtest's ASSERT macros only work in functions returning
// void. Output that is not JSON makes the parse throw, which fails the calling test.
json jsonOf(const std::string& arguments) {
    const ToolRun run = runTool(arguments + " --json -");
    EXPECT_EQ(run.status, 0) << run.err;
    return json::parse(run.out);
}

// Whether the text shows `number` as a number of its own (not inside a
// longer one), whatever words are around it.
bool showsNumber(const std::string& text, const std::string& number) {
    // A decimal point counts as part of a number, so that 703 is not found inside 0.703.
    auto partOfNumber = [](char c) {
        return (std::isdigit(static_cast<unsigned char>(c)) != 0) || c == '.';
    };
    // Goes on from one place after a rejected match, since the same digits can stand alone further
    // on: looking for 19 in "119 of 19" rejects the first and accepts the second.
    for (std::size_t at = text.find(number); at != std::string::npos;
         at = text.find(number, at + 1)) {
        const std::size_t end = at + number.size();
        const bool before = at > 0 && partOfNumber(text[at - 1]);
        // A point directly after the match belongs to the number only when a digit follows it. So
        // 19 is found in "19 spins" and at the end of a sentence in "19.", but not in "19.5" or
        // "190".
        const bool after =
            end < text.size() && partOfNumber(text[end]) &&
            !(text[end] == '.' && (end + 1 == text.size() ||
                                   (std::isdigit(static_cast<unsigned char>(text[end + 1])) == 0)));
        if (!before && !after) {
            return true;
        }
    }
    return false;
}

// Rounds as printf does, so a figure formatted here can be compared with the tool's text character
// by character. The longest use is twenty decimals of a number with three digits before the point,
// well within the 64 bytes.
std::string fixed(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

// Every string in the document, wherever it sits.
// NOLINTNEXTLINE(misc-no-recursion): as deep as the report's own few levels.
void forEachString(const json& j, const std::function<void(const std::string&)>& visit) {
    if (j.is_string()) {
        visit(j.get<std::string>());
    }
    // Goes into arrays and objects alike. Iterating over an object yields its values, so the keys
    // themselves are not visited.
    if (j.is_structured()) {
        for (const json& child : j) {
            forEachString(child, visit);
        }
    }
}

// Mean, standard deviation and quantiles of a count of spins, worked out
// here from the listed probabilities (spin k + 1 at index k).
struct Moments {
    double mean = 0, sd = 0, total = 0;
    // The first spin by which the summed probability reaches q. The slack of 1e-12 keeps a sum
    // that equals q on paper, but was rounded to just below it, from moving the answer one spin
    // later.
    static std::int64_t quantile(const std::vector<double>& p, double q) {
        long double sum = 0;
        for (std::size_t k = 0; k < p.size(); ++k) {
            sum += p[k];
            if (sum >= q - 1e-12) {
                return static_cast<std::int64_t>(k + 1);
            }
        }
        // The sum never reached q, as can happen when the list adds up to less than 1: the last
        // spin stands in, or 0 for an empty list.
        return static_cast<std::int64_t>(p.size());
    }
};
Moments momentsOf(const std::vector<double>& p) {
    long double mean = 0;
    long double squares = 0;
    long double total = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        // Index 0 is the first spin, so the count is one more than the index.
        const auto n = static_cast<long double>(k + 1);
        mean += n * p[k];
        squares += n * n * p[k];
        total += p[k];
    }
    // The variance is the mean of the squares less the square of the mean. For the list 0.5, 0.5
    // the mean is 1.5 and the mean square 2.5, which leaves 0.25 and a standard deviation of 0.5.
    return {static_cast<double>(mean), static_cast<double>(std::sqrt(squares - mean * mean)),
            static_cast<double>(total)};
}

// Holds the summary figures of one wait against the list printed beside them, for the gaps between
// wins as well as for the first win. The ASSERT on the length leaves only this helper, so the
// calling test carries on after it fails.
void expectWaitMatchesItsList(const json& wait) {
    const std::vector<double> p = wait["probabilityBySpin"];
    ASSERT_EQ(wait["longest"].get<std::size_t>(), p.size()) << "the whole list is there";
    const Moments m = momentsOf(p);
    EXPECT_NEAR(m.total, 1.0, 1e-12);
    EXPECT_NEAR(wait["mean"].get<double>(), m.mean, 1e-9);
    // A wider tolerance than the mean's: subtracting two nearly equal large numbers loses digits,
    // and the square root carries that loss on.
    EXPECT_NEAR(wait["standardDeviation"].get<double>(), m.sd, 1e-6);
    EXPECT_EQ(wait["median"].get<std::int64_t>(), m.quantile(p, 0.5));
    EXPECT_EQ(wait["quantile90"].get<std::int64_t>(), m.quantile(p, 0.9));
    EXPECT_EQ(wait["quantile99"].get<std::int64_t>(), m.quantile(p, 0.99));
}

// Rebuilds the long-run figures from the report's own pay rows and counter distribution, so a
// summary figure that drifts from its parts is caught. The single outside anchor is the fixed
// return below; without it, rows that are wrong but consistent would pass.
TEST(JsonReport, LongRunFiguresFollowFromItsRowsAndDistribution) {
    const json j = jsonOf("--checks 0 --no-session");
    const json& run = j["longRun"];
    // The return worked out apart from the tool (see docs/odds-tool.md).
    EXPECT_NEAR(run["returnToPlayer"].get<double>(), 0.7032701668, 1e-10);

    double hit = 0;
    double paid = 0;
    // Must hold before the loop, which indexes both lists by the same row number.
    ASSERT_EQ(run["payRows"].size(), payTable.size());
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        const json& row = run["payRows"][r];
        EXPECT_EQ(row["shown"].get<int>(), payTable[r].shown);
        EXPECT_EQ(row["coinsWon"].get<int>(), payTable[r].coinsWon);
        hit += row["probability"].get<double>();
        // A spin costs one coin, so the coins won weighted by their probabilities are the return
        // itself, with no division by a stake.
        paid += row["probability"].get<double>() * payTable[r].coinsWon;
    }
    const double rtp = run["returnToPlayer"];
    EXPECT_NEAR(run["hitFrequency"].get<double>(), hit, 1e-15);
    EXPECT_NEAR(rtp, paid, 1e-15);
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        const json& row = run["payRows"][r];
        // Each row's part of the total return, divided by the sum formed here and not by the
        // reported one.
        EXPECT_NEAR(row["shareOfReturn"].get<double>(),
                    row["probability"].get<double>() * payTable[r].coinsWon / paid, 1e-15);
    }
    // What the machine keeps of 1000 coins played: with a return of 0.70327 that is about 296.73
    // coins.
    EXPECT_NEAR(run["takingsPer1000Spins"].get<double>(), 1000 * (1 - rtp), 1e-10);
    EXPECT_NEAR(run["meanSpinsBetweenWins"].get<double>(), 1 / hit, 1e-10);

    // The index is the counter's value, which is why the mean below weights each probability by
    // its position.
    const std::vector<double> pi = run["stationaryByCounter"];
    long double total = 0;
    long double meanCounter = 0;
    for (std::size_t s = 0; s < pi.size(); ++s) {
        total += pi[s];
        meanCounter += static_cast<long double>(s) * pi[s];
    }
    EXPECT_NEAR(static_cast<double>(total), 1.0, 1e-12);
    EXPECT_NEAR(run["probabilitySum"].get<double>(), static_cast<double>(total), 1e-12);
    EXPECT_NEAR(run["meanCounter"].get<double>(), static_cast<double>(meanCounter), 1e-9);
    EXPECT_EQ(run["bound"].get<int>(), 512);
    // The reported escape per spin has to stay below the bound the report gives for the
    // probability it neglects.
    EXPECT_LT(run["escapePerSpin"].get<double>(), run["neglectedProbabilityBound"].get<double>());
    EXPECT_LT(run["balanceResidual"].get<double>(), 1e-15);

    // The gaps between wins: their own list, and the renewal identity.
    expectWaitMatchesItsList(run["winGaps"]);
    // The mean gap taken from the gap distribution has to equal one over the hit frequency taken
    // from the pay rows, two figures reached by different routes.
    EXPECT_NEAR(run["winGaps"]["mean"].get<double>(), 1 / hit, 1e-9);
}

// No --spread is given, so this also pins the default counter of 20. Every figure can be worked
// out by hand because each of the 19 possible spins is equally likely.
TEST(JsonReport, WaitFromTwentyIsUniformOverNineteenSpins) {
    const json j = jsonOf("--checks 0 --no-session");
    const json& wait = j["firstWin"]["wait"];
    EXPECT_EQ(j["firstWin"]["counter"].get<int>(), 20);
    EXPECT_NEAR(wait["mean"].get<double>(), 10.0, 1e-12);
    // The uniform distribution over 1..19: variance (19^2 - 1) / 12 = 30.
    EXPECT_NEAR(wait["standardDeviation"].get<double>(), std::sqrt(30.0), 1e-9);
    // Nine spins reach 9/19, about 0.474, and ten reach 0.526, so ten is the first at or above one
    // half. For the 99% point, 18/19 is only 0.947, which leaves the last spin.
    EXPECT_EQ(wait["median"].get<int>(), 10);
    EXPECT_EQ(wait["quantile90"].get<int>(), 18); // 17.1 of 19 spins
    EXPECT_EQ(wait["quantile99"].get<int>(), 19);
    EXPECT_EQ(wait["longest"].get<int>(), 19);
    for (double p : wait["probabilityBySpin"]) {
        EXPECT_NEAR(p, 1.0 / 19, 1e-15);
    }
    // The same figures once more from the list, which ties the closed forms above to the general
    // check used for the gaps.
    expectWaitMatchesItsList(wait);
}

// Text and JSON come from one run, so the simulated figures in both belong to the same sessions.
// The exact session is then compared with the text, with its own coin balance and with the
// simulation.
TEST(JsonReport, SessionAgreesWithTheTextAndWithItsSimulation) {
    std::string report;
    const ToolRun text = tooltest::runToolWithJson(fullRun, report);
    ASSERT_EQ(text.status, 0) << text.err;
    const json j = json::parse(report);
    const json& session = j["session"];
    EXPECT_EQ(session["coins"].get<int>(), 10);
    const json& exact = session["exact"];
    const double mean = exact["meanSpins"];
    // The text shows the same figures.
    for (const std::string& figure :
         {fixed(mean, 3), fixed(exact["spinsStandardDeviation"], 3),
          std::to_string(exact["medianSpins"].get<int>()),
          std::to_string(exact["quantile99Spins"].get<int>()), fixed(exact["meanCoinsWon"], 3)}) {
        EXPECT_TRUE(showsNumber(text.out, figure)) << figure;
    }
    // The coins end at exactly 0: what was paid is what was played less the stake.
    const double settled = 1 - exact["unfinished"].get<double>() - exact["neglected"].get<double>();
    // Only a session that has ended has used up the whole stake, hence the factor. Were 0.999 of
    // the probability settled, the difference between spins and coins won would be 9.99 and not
    // 10.
    EXPECT_NEAR(exact["meanCoinsWon"].get<double>(), mean - 10 * settled, 1e-9);
    EXPECT_LE(exact["medianSpins"].get<int>(), exact["quantile90Spins"].get<int>());
    EXPECT_LE(exact["quantile90Spins"].get<int>(), exact["quantile99Spins"].get<int>());

    const json& simulated = session["simulated"];
    EXPECT_EQ(simulated["sessions"].get<int>(), 300);
    // The equality below relies on this: it holds for sessions played down to 0 coins, not for one
    // stopped with coins in hand.
    EXPECT_EQ(simulated["capped"].get<int>(), 0);
    // Session by session, the coins won are the spins less the stake.
    EXPECT_NEAR(simulated["coinsWon"]["value"].get<double>(),
                simulated["spins"]["value"].get<double>() - 10, 1e-9);
    const double low = simulated["spins"]["value"].get<double>() -
                       simulated["spins"]["ci95HalfWidth"].get<double>();
    const double high = simulated["spins"]["value"].get<double>() +
                        simulated["spins"]["ci95HalfWidth"].get<double>();
    // A 95% interval misses the true mean about once in twenty draws, so this can be demanded only
    // because the seed does not change between runs.
    EXPECT_TRUE(low <= mean && mean <= high) << low << ".." << high << " against " << mean;
}

// Recomputes each estimate from the raw counts. The tool's estimates are means over replications,
// and these agree with the pooled ratios only because the 36 replications are equally long; a spin
// count that does not divide evenly would break the comparison.
TEST(JsonReport, SimulationTalliesAddUpToItsEstimates) {
    const json j = jsonOf(std::string("--checks 0 --no-session ") + equalReplications);
    const json& sim = j["simulation"];
    const double spins = sim["spins"];
    EXPECT_EQ(sim["replications"].get<int>(), 36);
    double wins = 0;
    double paid = 0;
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        // Counts are read as doubles, which hold whole numbers exactly up to 2^53, far above the
        // 2359296 spins here.
        const double w = sim["payRows"][r]["wins"];
        wins += w;
        paid += w * payTable[r].coinsWon;
        EXPECT_NEAR(sim["payRows"][r]["probability"]["value"].get<double>(), w / spins, 1e-12);
    }
    EXPECT_NEAR(sim["returnToPlayer"]["value"].get<double>(), paid / spins, 1e-12);
    EXPECT_NEAR(sim["hitFrequency"]["value"].get<double>(), wins / spins, 1e-12);
    EXPECT_NEAR(sim["takingsPer1000Spins"]["value"].get<double>(), 1000 * (1 - paid / spins), 1e-9);
    double seen = 0;
    for (double c : sim["counterCounts"]) {
        seen += c;
    }
    // Exact equality is meant: one counter is tallied for each spin, and sums of whole numbers
    // this small are not rounded.
    EXPECT_EQ(seen, spins);
    // Each interval covers the exact figure (the seed is fixed).
    for (const char* figure : {"returnToPlayer", "hitFrequency", "meanSpinsBetweenWins",
                               "takingsPer1000Spins", "meanCounter"}) {
        const double exact = j["longRun"][figure];
        const double value = sim[figure]["value"];
        const double half = sim[figure]["ci95HalfWidth"];
        // Five 95% intervals are tested at once, so a new seed or spin count could well put one of
        // them outside without anything being wrong.
        EXPECT_LE(std::fabs(value - exact), half) << figure;
    }
}

TEST(JsonReport, TextTableShowsTheJsonFigures) {
    std::string report;
    const ToolRun text = tooltest::runToolWithJson("--checks 0 --no-session", report);
    ASSERT_EQ(text.status, 0) << text.err;
    const json j = json::parse(report);
    const json& run = j["longRun"];
    // The number of decimals given for each figure is part of what is tested: the text has to
    // print it rounded to just that many. The three whole numbers at the end come from the summary
    // sentences.
    std::vector<std::string> figures = {
        fixed(run["returnToPlayer"], 6), fixed(run["hitFrequency"], 6),
        fixed(run["meanSpinsBetweenWins"], 4), fixed(run["takingsPer1000Spins"], 3),
        fixed(run["meanCounter"], 4),
        // The summary, in round figures.
        fixed(100 * (1 - run["returnToPlayer"].get<double>()), 1),
        fixed(run["meanSpinsBetweenWins"], 0), std::to_string(run["winGaps"]["median"].get<int>()),
        std::to_string(run["winGaps"]["quantile99"].get<int>())};
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        figures.push_back(fixed(run["payRows"][r]["probability"], 8));
    }
    for (const std::string& figure : figures) {
        EXPECT_TRUE(showsNumber(text.out, figure)) << figure;
    }
    // The summary comes before the detail and its terms.
    EXPECT_LT(text.out.find("In short"), text.out.find("Markov chain"));
    // Also completes the order check above. A text without "Markov chain" would give npos, the
    // largest position there is, and that check would pass.
    EXPECT_NE(text.out.find("a Markov chain: where the counter goes next"), std::string::npos);
    EXPECT_NE(text.out.find("pi P = pi (one more spin"), std::string::npos);
}

// The decimals that show two significant digits of `half`, counted off its
// decimal writing.
int twoDigitsOf(double half) {
    // For 0.0035 the point is at index 1 and the first digit other than zero at index 4, which
    // gives 4 decimals. For 12.4 that digit comes before the point and two digits precede it,
    // which gives none; for 1.2 it gives one. The width must be above zero and show within twenty
    // decimals, or there is no digit to find.
    const std::string written = fixed(half, 20);
    const std::size_t point = written.find('.');
    const std::size_t first = written.find_first_not_of("0.");
    if (first < point) {
        return std::max(0, 2 - static_cast<int>(point - first));
    }
    return static_cast<int>(first - point) + 1;
}

TEST(IntervalDecimals, ShowTwoSignificantDigitsOfTheHalfWidth) {
    // The second argument is a fallback and not an upper limit: 3.2e-9 needs ten decimals although
    // 6 is passed.
    for (const double half : {0.00012, 0.0035, 0.095, 0.5, 1.2, 9.9, 12.4, 345.0, 3.2e-9}) {
        EXPECT_EQ(intervalDecimals(half, 6), twoDigitsOf(half)) << half;
    }
    // An exact figure, or no width at all: the figure's usual decimals.
    EXPECT_EQ(intervalDecimals(0, 6), 6);
    // NaN and negative widths take the fallback as well, so a width that cannot be counted off
    // never decides the digits.
    EXPECT_EQ(intervalDecimals(std::nan(""), 3), 3);
    EXPECT_EQ(intervalDecimals(-1, 3), 3);
}

// Requires value and half width to be printed with the same decimals, as many as two digits of the
// half width take. A half width of 0.0035 thus puts four decimals on both.
TEST(TextReport, SimulatedFiguresShowTheDigitsTheirIntervalsNeed) {
    std::string report;
    const ToolRun text = tooltest::runToolWithJson(
        std::string("--checks 0 --no-session ") + equalReplications, report);
    ASSERT_EQ(text.status, 0) << text.err;
    const json sim = json::parse(report)["simulation"];
    auto shown = [](const json& e) {
        const double half = e["ci95HalfWidth"];
        const int decimals = twoDigitsOf(half);
        return fixed(e["value"], decimals) + " ± " + fixed(half, decimals);
    };
    for (const char* figure : {"returnToPlayer", "hitFrequency", "meanSpinsBetweenWins",
                               "takingsPer1000Spins", "meanCounter"}) {
        EXPECT_NE(text.out.find(shown(sim[figure])), std::string::npos)
            << figure << ": " << shown(sim[figure]) << "\n"
            << text.out;
    }
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        EXPECT_NE(text.out.find(shown(sim["payRows"][r]["probability"])), std::string::npos)
            << payTable[r].shown;
    }
    // A half width printed as nothing but zeros would claim an exactness the simulation does not
    // have.
    EXPECT_FALSE(std::regex_search(text.out, std::regex("± 0\\.0+ ")));
}

// Whole numbers are grouped in threes wherever the report writes them, in
// a sentence or a table, written there or taken from a result.
TEST(TextReport, EveryWholeNumberIsGroupedAlike) {
    // A stored value of seven digits, which takes two separators when grouped.
    vokarin::support::TempDir folder;
    folder.write("data.dm", "-1234567");
    folder.write("via.pb", "87");
    // Three different shapes of report: large counts with the draw checks, a negative counter
    // taken as stored, and a machine read from a folder.
    for (const std::string& arguments :
         {std::string("--checks 1e6 --no-session --coins 1000 --sessions 10"),
          std::string("--spread -5 --raw-counter --checks 0 --no-session"),
          "--machine " + folder.path().string()}) {
        const ToolRun run = runToolFlat(arguments);
        ASSERT_EQ(run.status, 0) << run.err;
        // A run of four or more digits that starts a number (not after a
        // digit, a mark or a letter, as in "mt19937"). The folder's name is
        // the temporary folder's, whose random part may hold such a run.
        std::string out = run.out;
        const std::string path = folder.path().string();
        // Searching again from the same position is enough to end the loop, as each pass removes
        // one occurrence and the replacement does not contain the path.
        for (std::size_t at = out.find(path); at != std::string::npos; at = out.find(path, at)) {
            out.replace(at, path.size(), "FOLDER");
        }
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Digits after a point are decimals and digits after a comma are a later group, so
            // neither starts a number. In "1,234" only the 1 does, a run of one digit; "1234"
            // starts a run of four and fails.
            const bool starts =
                (std::isdigit(static_cast<unsigned char>(out[i])) != 0) &&
                (i == 0 || ((std::isalnum(static_cast<unsigned char>(out[i - 1])) == 0) &&
                            out[i - 1] != '.' && out[i - 1] != ','));
            std::size_t end = i;
            while (end < out.size() && (std::isdigit(static_cast<unsigned char>(out[end])) != 0)) {
                ++end;
            }
            EXPECT_FALSE(starts && end - i >= 4) << out.substr(i, 30) << " in " << arguments;
            // Jumps past the digits just measured. The loop's own increment then skips the
            // character after them, which is not a digit, and the next character still sees it as
            // its neighbour.
            i = std::max(i, end);
        }
        // Without at least one grouped number in the output, the loop above would have proved
        // nothing.
        EXPECT_TRUE(std::regex_search(out, std::regex("[0-9],[0-9]{3}"))) << arguments;
    }
}

// A chi-square quantile by the Wilson-Hilferty approximation, a method of
// its own that is good to a few hundredths from a hundred degrees on.
double wilsonHilferty(double z, double k) {
    // The cube root of chi-square over k is nearly normal with mean 1 - a and variance a. For k =
    // 110 and z = 2.326348 this gives about 147.43.
    const double a = 2.0 / (9.0 * k);
    return k * std::pow(1 - a + z * std::sqrt(a), 3);
}

// Checks every limit against a source outside the tool: printed tables for few degrees of freedom,
// the approximation above for many, and the normal distribution for the z statistics.
TEST(JsonReport, DrawChecksCarryTheirTabulatedLimits) {
    const json j = jsonOf("--checks 1e4 --no-session");
    const json& checks = j["drawChecks"];
    EXPECT_EQ(checks["confidence"].get<double>(), 0.99);
    EXPECT_EQ(checks["spins"].get<int>(), 10000);
    // Published 99% points of chi-square, by degrees of freedom.
    const std::map<int, double> tabulated = {{1, 6.635}, {9, 21.666}, {18, 34.805}, {29, 49.588}};
    // The degrees are one less than the number of cells, so an offset draw over 19 has 18. A check
    // that is neither named here nor a z statistic fails the test, so a new one has to be added.
    const std::map<std::string, int> degrees = {
        {"face draw, 10 cells", 9},  {"offset draw over 2", 1},     {"offset draw over 19", 18},
        {"offset draw over 30", 29}, {"offset draw over 111", 110}, {"offset draw over 778", 777}};
    ASSERT_EQ(checks["checks"].size(), 9U);
    for (const json& c : checks["checks"]) {
        const std::string name = c["name"];
        const double statistic = c["statistic"];
        const double critical = c["critical"];
        // A z statistic is judged on both sides, with half a percent in each tail, hence 2.575829.
        // The chi-square limits leave the whole percent in the upper tail, so their approximation
        // takes 2.326348.
        if (c["statisticName"] == "z") {
            EXPECT_NEAR(critical, 2.575829, 1e-6) << name;
            EXPECT_NEAR(c["pValue"].get<double>(), std::erfc(std::fabs(statistic) / std::sqrt(2.0)),
                        1e-12)
                << name;
            EXPECT_EQ(c["passed"].get<bool>(), std::fabs(statistic) < critical) << name;
            continue;
        }
        ASSERT_TRUE(degrees.count(name)) << name;
        const int k = degrees.at(name);
        EXPECT_EQ(c["degrees"].get<int>(), k) << name;
        // The table has three decimals, which sets the tolerance. Only 110 and 777 degrees go on
        // to the approximation.
        if (tabulated.contains(k)) {
            EXPECT_NEAR(critical, tabulated.at(k), 2e-3) << name;
        } else {
            EXPECT_NEAR(critical, wilsonHilferty(2.326348, k), 0.05) << name;
        }
        // Here the p-value has a closed form: at the limit of 6.635 the root of half the statistic
        // is 1.8214, and erfc of that is 0.01.
        if (k == 1) {
            // One degree of freedom: the square of a normal deviate.
            EXPECT_NEAR(c["pValue"].get<double>(), std::erfc(std::sqrt(statistic / 2)), 1e-9);
        }
        EXPECT_EQ(c["passed"].get<bool>(), statistic < critical) << name;
    }
}

TEST(JsonReport, HoldsNoProse) {
    // Each run leaves out a part for a reason, two for an option out of range and one for want of
    // coins. Those reasons are where sentences would most easily slip in, and a line break is
    // taken as the sign of one.
    for (const char* arguments : {"--checks 0 --coins 2000", "--checks 0 --no-session --spread 2e7",
                                  "--checks 0 --coins 0"}) {
        forEachString(jsonOf(arguments), [&](const std::string& s) {
            EXPECT_EQ(s.find('\n'), std::string::npos) << arguments << ": " << s;
        });
    }
}

TEST(StartCounter, OfZeroOrBelowIsTheGamesFreshTwenty) {
    const json j = jsonOf("--checks 0 --spread -5 --coins 10");
    EXPECT_EQ(j["start"]["counterAsked"].get<int>(), -5);
    EXPECT_EQ(j["start"]["counter"].get<int>(), 20);
    EXPECT_TRUE(j["start"]["raisedToFresh"].get<bool>());
    // The wait follows the raised counter: 19 spins at most, as from a plain start at 20.
    EXPECT_EQ(j["firstWin"]["wait"]["longest"].get<int>(), 19);
    EXPECT_EQ(j["session"]["counter"].get<int>(), 20);
    EXPECT_TRUE(j["session"].contains("exact"));
    const ToolRun text = runToolFlat("--checks 0 --no-session --spread 0");
    EXPECT_NE(text.out.find("A counter of 0 is one the game never starts from: it starts such a "
                            "machine at 20"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("Wait for the first win from a counter of 20"), std::string::npos);
}

// With --raw-counter the counter of -5 is kept, and the first win is then described by a separate
// result for such starts.
TEST(StartCounter, AsStoredWhenAskedIsTheTransientStart) {
    const json j = jsonOf("--checks 0 --spread -5 --raw-counter");
    EXPECT_EQ(j["start"]["counter"].get<int>(), -5);
    EXPECT_FALSE(j["start"]["raisedToFresh"].get<bool>());
    EXPECT_TRUE(j["firstWin"].contains("negativeStart"));
    // The exact session covers counters from 1 to 4096. A raw -5 is below that, so the part is
    // left out and the reason names the option at fault.
    EXPECT_EQ(j["session"]["exactSkipped"]["option"], "--spread");
    const ToolRun text = runToolFlat("--checks 0 --no-session --spread 0 --raw-counter");
    EXPECT_NE(text.out.find("it starts such a machine at 20. As stored (--raw-counter)"),
              std::string::npos)
        << text.out;
}

// The report model as buildReport leaves it: each part holds the inputs it
// was worked out from, and its result or the reason it was left out.
TEST(ReportModel, EachPartCarriesItsInputsAndItsResultOrReason) {
    // One set of options reaches three outcomes: a counter of 0 that is raised, coins above the
    // limit of 1000, and parts that were not requested.
    Options options = parseOptions({"--coins", "2000", "--spread", "0", "--checks", "0"});
    const Report report = buildReport(options);
    EXPECT_EQ(report.start.spreadAsked, 0);
    EXPECT_EQ(report.start.spread, 20);
    EXPECT_TRUE(report.start.raised);

    EXPECT_EQ(report.firstWin.inputs, 20);
    // The pointer is null when the part holds another kind of result or none, so this has to stop
    // the test before the next line follows it.
    ASSERT_NE(report.firstWin.get<WaitForWin>(), nullptr);
    EXPECT_EQ(report.firstWin.get<WaitForWin>()->probability.size(), 19U);

    EXPECT_EQ(report.session.inputs.coins, 2000);
    // The session is given the raised counter, not the 0 that was asked for.
    EXPECT_EQ(report.session.inputs.spread, 20);
    const Skipped* session = report.session.skipped();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->why, Skipped::Why::outOfRange);
    EXPECT_EQ(session->input, Skipped::Input::coinsOption);
    EXPECT_EQ(session->value, 2000);
    EXPECT_EQ(session->high, 1000);
    // Parts that were not requested do not count as out of range, so the coins are the single
    // entry.
    ASSERT_EQ(report.outOfRange().size(), 1U);

    for (const Skipped* notAsked :
         {report.sessionSample.skipped(), report.simulation.skipped(), report.checks.skipped()}) {
        ASSERT_NE(notAsked, nullptr);
        EXPECT_EQ(notAsked->why, Skipped::Why::notAsked);
    }
    EXPECT_EQ(report.checks.inputs.spins, 0U);
    EXPECT_FALSE(report.machine);
}

TEST(ReportModel, ARawCounterOfZeroOrBelowIsTheNegativeStart) {
    const Report report = buildReport(
        parseOptions({"--spread", "-5", "--raw-counter", "--checks", "0", "--no-session"}));
    EXPECT_EQ(report.firstWin.inputs, -5);
    EXPECT_NE(report.firstWin.get<NegativeStart>(), nullptr);
    // Not being asked for comes before the range: with the session turned off, the raw -5 is not
    // reported against it, and the list below stays empty.
    EXPECT_EQ(report.session.skipped()->why, Skipped::Why::notAsked);
    EXPECT_TRUE(report.outOfRange().empty());
}

// The option, value and range are read only when the reason is outOfRange; the other cases fill
// them with an empty string and zeros.
struct SkipCase {
    const char* name;
    const char* arguments;
    const char* part; // JSON pointer to the reason
    const char* reason;
    const char* option; // outOfRange: the option, its value and range
    std::int64_t value, low, high;
};

class PartLeftOut : public ::testing::TestWithParam<SkipCase> {};

// An option outside the range a part covers is said in the report and on
// standard error; other reasons only in the report.
TEST_P(PartLeftOut, SaysWhyInTheReportAndWarnsWhenOutOfRange) {
    const SkipCase& c = GetParam();
    // The test adds --checks and --json itself, so a case lists only its own options. With the
    // JSON on standard output, standard error holds the warnings alone.
    ToolRun run = runTool(std::string(c.arguments) + " --checks 0 --json -");
    run.err = tooltest::flat(run.err);
    ASSERT_EQ(run.status, 0) << run.err;
    // Looking up a path that is absent from the report gives null, and reading "reason" from null
    // throws, so a wrong pointer fails the case.
    const json skipped = json::parse(run.out)[json::json_pointer(c.part)];
    EXPECT_EQ(skipped["reason"], c.reason) << skipped;
    if (std::string(c.reason) != "outOfRange") {
        EXPECT_EQ(run.err, "");
        return;
    }
    EXPECT_EQ(skipped["option"], c.option);
    EXPECT_EQ(skipped["value"].get<std::int64_t>(), c.value);
    EXPECT_EQ(skipped["low"].get<std::int64_t>(), c.low);
    EXPECT_EQ(skipped["high"].get<std::int64_t>(), c.high);
    // Pieces the warning together from the case's own numbers, as in "--coins is 2000, outside the
    // range 1 to 1000". The text on standard error and the JSON reason must therefore agree.
    EXPECT_NE(run.err.find(std::string(c.option) + " is " + std::to_string(c.value) +
                           ", outside the range " + std::to_string(c.low) + " to " +
                           std::to_string(c.high)),
              std::string::npos)
        << run.err;
}

// The first field becomes the test's name, so it has to be unique and made of letters, digits or
// underscores. The range limits are written out here, so a change to what a part covers must be
// repeated in these cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartLeftOut,
    ::testing::Values(
        SkipCase{"TooManyCoins", "--coins 2000", "/session/exactSkipped", "outOfRange", "--coins",
                 2000, 1, 1000},
        SkipCase{"CounterAboveTheGrid", "--spread 5000", "/session/exactSkipped", "outOfRange",
                 "--spread", 5000, 1, 4096},
        SkipCase{"CounterAboveTheWaitTable", "--spread 2e7 --no-session", "/firstWin/skipped",
                 "outOfRange", "--spread", 20'000'000, 1, 10'000'000},
        SkipCase{"NoCoins", "--coins 0", "/session/exactSkipped", "noCoins", "", 0, 0, 0},
        SkipCase{"NoCoinsNoSimulatedSessions", "--coins -3 --sessions 5",
                 "/session/simulatedSkipped", "noCoins", "", 0, 0, 0},
        SkipCase{"NotAsked", "--no-session", "/session/exactSkipped", "notAsked", "", 0, 0, 0}),
    [](const ::testing::TestParamInfo<SkipCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vokarin::odds
