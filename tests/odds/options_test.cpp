/*
 * Tests the command line of the odds tool at two levels. The ParseOptions and BadArguments tests
 * call parseOptions in this process and look at the Options it returns or the UsageError it
 * throws. The Tool tests run the built program and judge its exit status, standard output,
 * standard error and the files it leaves. A refused request ends with status 2 and a report that
 * cannot be written to standard output with status 1.
 */
#include "game/version.h"
#include "support/case_name.h"
#include "tool_run.h"
#include "tools/odds/cli/options.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace vokarin::odds {
namespace {

// Gives values that differ from the defaults checked below wherever both tests look at the same
// option. The -7 after --spread must be read as its value, not as another option.
TEST(ParseOptions, ReadsEveryOption) {
    const Options o = parseOptions({"--spread",
                                    "-7",
                                    "--coins",
                                    "0",
                                    "--simulate",
                                    "25e6",
                                    "--sessions",
                                    "100",
                                    "--session-cap",
                                    "5000",
                                    "--seed",
                                    "18446744073709551615",
                                    "--threads",
                                    "3",
                                    "--checks",
                                    "0",
                                    "--no-session",
                                    "--json",
                                    "out.json",
                                    "--svg",
                                    "-",
                                    "--no-progress"});
    EXPECT_EQ(o.spread, -7);
    // An explicit 0 has to survive as 0 and not be taken for an option left out, which would give
    // 50 coins.
    EXPECT_EQ(o.coins, 0);
    EXPECT_EQ(o.simulateSpins, 25'000'000U);
    EXPECT_EQ(o.sessions, 100U);
    EXPECT_EQ(o.sessionCap, 5000U);
    // The largest 64-bit unsigned value, 2^64 - 1, so the seed cannot pass through a signed or
    // floating type on its way.
    EXPECT_EQ(o.seed, 18446744073709551615U);
    EXPECT_EQ(o.threads, 3U);
    EXPECT_EQ(o.checkSpins, 0U);
    EXPECT_FALSE(o.exactSession);
    EXPECT_EQ(o.jsonPath, "out.json");
    EXPECT_EQ(o.svgPath, "-");
    EXPECT_EQ(o.progress, Progress::never);
}

TEST(ParseOptions, DefaultsNeedNoArguments) {
    const Options o = parseOptions({});
    EXPECT_EQ(o.spread, 20);
    EXPECT_FALSE(o.rawCounter);
    EXPECT_FALSE(o.machine);
    // sessionCoins() settles the default: 50 here, 20 once --machine is given, and the value of
    // --coins when there is one.
    EXPECT_EQ(o.sessionCoins(), 50);
    EXPECT_EQ(o.simulateSpins, 0U);
    EXPECT_TRUE(o.exactSession);
}

struct BadCase {
    std::vector<std::string> arguments;
    std::string message; // part of what the user is told
};

class BadArguments : public ::testing::TestWithParam<BadCase> {};

// Only UsageError is caught, so another exception type fails the test as well. The message is
// matched in part, which leaves the wording around it free.
TEST_P(BadArguments, AreRefusedWithAReason) {
    try {
        parseOptions(GetParam().arguments);
        FAIL() << "accepted";
    } catch (const UsageError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// Covers both sides of the limits: 0 and 1e12 for a range ending at 1e11, 0 and 257 for 1..256,
// and 2147483648, one more than a 32-bit signed integer holds. 1e99 fits no 64-bit integer and
// must be refused rather than wrapped. 1.5e6 is refused although it equals a whole number, because
// an exponent is accepted only after whole digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadArguments,
    ::testing::Values(
        BadCase{{"--frobnicate"}, "unknown argument '--frobnicate'"},
        BadCase{{"--simulate"}, "--simulate: needs a value"},
        BadCase{{"--simulate", "lots"}, "expects a whole number"},
        BadCase{{"--simulate", "0"}, "out of range 1..100000000000"},
        BadCase{{"--simulate", "1e12"}, "out of range 1..100000000000"},
        BadCase{{"--simulate", "1e99"}, "out of range"},
        BadCase{{"--simulate", "-5"}, "expects a whole number"},
        BadCase{{"--simulate", "1.5e6"}, "expects a whole number"},
        BadCase{{"--spread", "2147483648"}, "out of range"},
        BadCase{{"--coins", "12abc"}, "expects a whole number"},
        BadCase{{"--coins", ""}, "expects a whole number"},
        BadCase{{"--threads", "0"}, "out of range 1..256"},
        BadCase{{"--threads", "257"}, "out of range 1..256"},
        BadCase{{"--checks", "500"}, "0 or at least 10000"},
        BadCase{{"--session-cap", "2e9"}, "out of range 1..1000000000"},
        BadCase{{"--sessions", "+3"}, "expects a whole number"},
        BadCase{{"--json", "-", "--svg", "-"}, "cannot both write"},
        BadCase{{"--machine", "--spread", "5"}, "--spread does not go with --machine"},
        BadCase{{"--simulate", "1e6", "--machine", "d"}, "--simulate does not go with --machine"}),
    [](const auto& info) {
        std::string name;
        // Joins the arguments with underscores after dropping a leading "--", so "--simulate" and
        // "1e12" become two pieces of one name. A lone "-" or an empty value goes to spelledName
        // unchanged. Two cases with the same name would make GoogleTest reject the suite.
        for (const std::string& argument : info.param.arguments) {
            name +=
                (name.empty() ? "" : "_") +
                support::spelledName(argument.starts_with("--") ? argument.substr(2) : argument);
        }
        return name;
    });

using tooltest::processFolder;
using tooltest::runTool;
using tooltest::slurp;
using tooltest::ToolRun;

// The expected texts are whole sentences with single spaces, so a line break inside one of them in
// run.out would make the search fail.
TEST(Tool, HelpSaysWhichFileHoldsWhat) {
    const ToolRun run = tooltest::runToolFlat("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("The odds counter is the number the file \"via.pb\" holds; the takings "
                           "are the number \"data.dm\" holds."),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("--machine [DIR]"), std::string::npos);
    EXPECT_NE(run.out.find("the exact session covers 1..1000 coins and counters 1..4096"),
              std::string::npos);
    // Each default of --coins with its reason.
    EXPECT_NE(run.out.find("by default 50, a long session for the figures, and 20 with --machine, "
                           "the player's usual game"),
              std::string::npos)
        << run.out;
}

TEST(Tool, VersionIsTheReleaseVersion) {
    const ToolRun run = runTool("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "vokarin-odds " + std::string(vokarin::version) + "\n");
    EXPECT_EQ(run.err, "");
    // The release version as the project states it: numbers and dots.
    EXPECT_FALSE(vokarin::version.empty());
    // An empty string would also give npos here, which is why emptiness is ruled out first.
    EXPECT_EQ(vokarin::version.find_first_not_of("0123456789."), std::string_view::npos);
}

TEST(ParseOptions, MachineTakesAnOptionalFolder) {
    EXPECT_TRUE(parseOptions({"--machine"}).machine);
    EXPECT_EQ(parseOptions({"--machine"}).machineDirectory, std::nullopt);
    EXPECT_EQ(parseOptions({"--machine", "games/one"}).machineDirectory, "games/one");
    // With --coins right behind it, --machine must leave the folder unset and not swallow the next
    // option as its value.
    const Options o = parseOptions({"--machine", "--coins", "7", "--json", "-"});
    EXPECT_TRUE(o.machine);
    EXPECT_EQ(o.machineDirectory, std::nullopt);
    EXPECT_EQ(o.sessionCoins(), 7);
    EXPECT_EQ(o.jsonPath, "-");
    EXPECT_EQ(parseOptions({"--machine"}).sessionCoins(), 20) << "the usual game";
}

TEST(Tool, RefusesABadArgumentWithAMessageAndStatusTwo) {
    // 1e13 is a hundred times the upper limit of 1e11, so the run ends in the parser and prints no
    // report.
    const ToolRun run = runTool("--simulate 1e13");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--simulate: the number is out of range"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--help"), std::string::npos);
    EXPECT_TRUE(run.out.empty());
}

TEST(Tool, WritesJsonAndAChart) {
    const std::string svg = processFolder() + "odds_chart.svg";
    // The two switches leave out the slower parts. JSON goes to standard output and the chart to a
    // file, since both cannot share one stream.
    const ToolRun run = runTool("--checks 0 --no-session --json - --svg " + svg);
    ASSERT_EQ(run.status, 0) << run.err;
    // Must stop the test on failure, because front() on an empty string is undefined.
    ASSERT_FALSE(run.out.empty());
    EXPECT_EQ(run.out.front(), '{');
    // Matches the leading digits only, so the number of decimals printed may change.
    EXPECT_NE(run.out.find("\"returnToPlayer\": 0.70327"), std::string::npos);
    const std::string chart = slurp(svg);
    // rfind with position 0 can match only at the start, so nothing may come before the XML
    // declaration.
    EXPECT_EQ(chart.rfind("<?xml", 0), 0U);
    EXPECT_NE(chart.find("</svg>"), std::string::npos);
}

TEST(Tool, RefusesAnOutputItCannotWriteBeforeItStarts) {
    // A simulation of 1e11 spins would take minutes: the refusal comes first.
    const ToolRun run = runTool("--simulate 1e11 --json /nonexistent-dir/out.json");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot write '/nonexistent-dir/out.json'"), std::string::npos);
    EXPECT_TRUE(run.out.empty()) << run.out;
    // A folder is no file to write either, and an existing file is left as it was.
    const std::string kept = processFolder() + "odds_kept.svg";
    // The temporary stream is destroyed at the end of this statement, so "old" is written and the
    // file closed before the tool runs.
    std::ofstream(kept) << "old";
    // The chart's path is writable and only the JSON path, a folder, is not. Checking the first
    // must therefore not truncate it, or "old" would be lost in a run that produces nothing.
    const ToolRun folder = runTool("--simulate 1e11 --svg " + kept + " --json " + processFolder());
    EXPECT_EQ(folder.status, 2);
    EXPECT_NE(folder.err.find("cannot write"), std::string::npos);
    EXPECT_EQ(slurp(kept), "old");
}

// A report that cannot reach standard output (here a full disk) fails the
// run instead of ending it as if all were well.
TEST(Tool, FailsWhenStandardOutputCannotTakeTheReport) {
    // The empty string stands for the ordinary text report, so both kinds of output meet the full
    // device.
    for (const std::string output : {"", "--json -"}) {
        SCOPED_TRACE(output);
        const std::string command = std::string(VOKARIN_ODDS_TOOL) + " --no-session --checks 0 " +
                                    output + " >/dev/full 2>/dev/null </dev/null";
        const int status = std::system(command.c_str());
        // WEXITSTATUS has a meaning only after a normal exit, hence the assertion before it.
        ASSERT_TRUE(WIFEXITED(status));
        // Not 2, as the arguments were in order and only the writing failed.
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }
}

} // namespace
} // namespace vokarin::odds
