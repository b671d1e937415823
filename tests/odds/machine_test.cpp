// vokarin-odds --machine on real folders: what it reads, what it says the
// game would do, and that it leaves the folder exactly as it was.
#include "game/counter_file.h"
#include "game/file_error.h"
#include "support/dir_snapshot.h"
#include "support/temp_dir.h"
#include "tool_run.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

namespace vokarin::odds {
namespace {

using nlohmann::json;
using tooltest::runTool;
using tooltest::runToolFlat;
using tooltest::ToolRun;

struct MachineCase {
    const char* name;
    std::optional<std::string> bank;   // "data.dm", or none
    std::optional<std::string> spread; // "via.pb", or none
    const char* failure;
    const char* message;
    std::optional<int> takings;
    std::optional<int> counterRead;
    int counter;
    const char* said; // in the text report
};

class MachineFolder : public ::testing::TestWithParam<MachineCase> {
protected:
    void SetUp() override {
        const MachineCase& c = GetParam();
        if (c.bank) {
            folder.write("data.dm", *c.bank);
        }
        if (c.spread) {
            folder.write("via.pb", *c.spread);
        }
        before = vokarin::testing::snapshot(folder.path());
    }

    vokarin::testing::TempDir folder;
    vokarin::testing::Snapshot before;
};

// The chance that a spin begun at counter s wins, by hand: certain at 1 and
// 2, else one offset in s - 1 below 113.
double chanceByHand(int s) {
    return s <= 2 ? 1.0 : 1.0 / (s - 1);
}

TEST_P(MachineFolder, IsReadAsTheGameOpensItAndLeftUntouched) {
    const MachineCase& c = GetParam();
    std::string report;
    const ToolRun text = tooltest::runToolWithJson("--machine " + folder.path().string(), report);
    ASSERT_EQ(text.status, 0) << text.err;
    const json m = json::parse(report)["machine"];
    EXPECT_EQ(m["failure"], c.failure);
    EXPECT_EQ(m["message"], c.message);
    EXPECT_EQ(m["takings"], c.takings ? json(*c.takings) : json(nullptr));
    EXPECT_EQ(m["counterRead"], c.counterRead ? json(*c.counterRead) : json(nullptr));
    EXPECT_EQ(m["counter"].get<int>(), c.counter);
    EXPECT_EQ(m["coins"].get<int>(), 20);
    EXPECT_NEAR(m["nextWinChance"].get<double>(), chanceByHand(c.counter), 1e-15);
    const bool spinsFail = std::string(c.failure) == "bankNotAnInteger";
    EXPECT_EQ(m["spinsFail"].get<bool>(), spinsFail);
    if (c.counter < 113) {
        // The wait from s is uniform over 1..s-1 (certain at once from 1 or 2).
        const double spins = c.counter <= 2 ? 1.0 : c.counter - 1.0;
        EXPECT_NEAR(m["nextWin"]["mean"].get<double>(), (spins + 1) / 2, 1e-9);
        EXPECT_EQ(m["nextWin"]["longest"].get<double>(), spins);
    }
    EXPECT_EQ(m.contains("game"), !spinsFail);

    EXPECT_NE(text.out.find(c.said), std::string::npos) << text.out;
    if (*c.message != '\0') {
        EXPECT_NE(text.out.find(std::string("the game says \"") + c.message + "\""),
                  std::string::npos)
            << text.out;
    }
    EXPECT_EQ(vokarin::testing::snapshot(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MachineFolder,
    ::testing::Values(
        MachineCase{"EmptyFolder", std::nullopt, std::nullopt, "bankUnreadable", "File not found",
                    std::nullopt, std::nullopt, 20, "odds counter at 20, as for a new machine"},
        MachineCase{"CounterFileMissing", "7", std::nullopt, "counterUnreadable", "File not found",
                    7, std::nullopt, 20, "starts the counter at 20"},
        MachineCase{"CounterNotAnInteger", "7", "1x", "counterUnreadable",
                    "'1x' is not a valid integer value", 7, std::nullopt, 20,
                    "starts the counter at 20"},
        MachineCase{"TakingsNotAnInteger", "12abc", "87", "bankNotAnInteger",
                    "'12abc' is not a valid integer value", std::nullopt, std::nullopt, 87,
                    "every spin then fails"},
        MachineCase{"CounterZero", "5", "0", "none", "", 5, 0, 20,
                    "\"via.pb\" holds 0: the game takes an odds counter of 0 or below as 20"},
        MachineCase{"CounterMinusFive", "5", "-5", "none", "", 5, -5, 20, "\"via.pb\" holds -5"},
        // Read the game's way: "x1" is the hexadecimal 1.
        MachineCase{"CounterOneInHexadecimal", "5", "x1", "none", "", 5, 1, 1,
                    "The next spin wins for certain."},
        MachineCase{"Counter87", "  42\r\n", "87", "none", "", 42, 87, 87,
                    "Takings so far (\"data.dm\"): 42 coins"}),
    [](const ::testing::TestParamInfo<MachineCase>& info) { return std::string(info.param.name); });

// A "via.pb" that is a directory: opened, but its read fails for real.
TEST(MachineFolderFault, UnreadableCounterGivesTheGamesOwnMessage) {
    vokarin::testing::TempDir folder;
    folder.write("data.dm", "3");
    std::filesystem::create_directory(folder.path() / "via.pb");
    std::string expected;
    try {
        readCounterFile(folder.path() / "via.pb");
        FAIL() << "a directory read as a counter file";
    } catch (const FileError& e) {
        expected = e.message();
    }
    const vokarin::testing::Snapshot before = vokarin::testing::snapshot(folder.path());
    const ToolRun run = runTool("--machine " + folder.path().string() + " --json -");
    ASSERT_EQ(run.status, 0) << run.err;
    const json m = json::parse(run.out)["machine"];
    EXPECT_EQ(m["failure"], "counterUnreadable");
    EXPECT_EQ(m["message"], expected);
    EXPECT_EQ(m["counter"].get<int>(), 20);
    EXPECT_EQ(vokarin::testing::snapshot(folder.path()), before);
}

TEST(MachineFolderFault, WithoutAFolderReadsTheCurrentOneAndHonoursCoins) {
    vokarin::testing::TempDir folder;
    folder.write("data.dm", "100");
    folder.write("via.pb", "2");
    const ToolRun run = runTool("--machine --coins 5 --json -", "", folder.path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    const json m = json::parse(run.out)["machine"];
    EXPECT_EQ(m["directory"], ".");
    EXPECT_EQ(m["takings"].get<int>(), 100);
    EXPECT_EQ(m["counter"].get<int>(), 2);
    EXPECT_EQ(m["coins"].get<int>(), 5);
    // From 2 the first spin wins for certain: five coins last at least six spins.
    EXPECT_GE(m["game"]["medianSpins"].get<int>(), 6);
    EXPECT_GT(m["game"]["meanCoinsWon"].get<double>(), 0.0);
}

TEST(MachineFolderFault, CoinsOutsideTheGameItFollowsAreSaid) {
    vokarin::testing::TempDir folder;
    const ToolRun run = runTool("--machine " + folder.path().string() + " --coins 0 --json -");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(json::parse(run.out)["machine"]["gameSkipped"]["reason"], "noCoins");
    const ToolRun many = runToolFlat("--machine " + folder.path().string() + " --coins 5000");
    EXPECT_NE(many.err.find("--coins is 5000, outside the range 1 to 1000"), std::string::npos)
        << many.err;
    EXPECT_NE(many.out.find("A game of 5000 coins from here: not worked out"), std::string::npos)
        << many.out;
}

} // namespace
} // namespace vokarin::odds
