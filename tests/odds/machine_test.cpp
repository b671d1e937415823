// vokarin-odds --machine on real folders: what it reads, what it says the
// game would do, and that it leaves the folder exactly as it was.
#include "game/counter_file.h"
#include "game/file_error.h"
#include "support/dir_snapshot.h"
#include "support/temp_dir.h"
#include "tool_run.h"

#include <filesystem>
#include <fstream>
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
        before = vokarin::support::snapshot(folder.path());
    }

    vokarin::support::TempDir folder;
    vokarin::support::Snapshot before;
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
    EXPECT_EQ(m["directory"], std::filesystem::canonical(folder.path()).string());
    EXPECT_EQ(m["fresh"].get<bool>(), !c.bank && !c.spread);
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
    EXPECT_EQ(vokarin::support::snapshot(folder.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MachineFolder,
    ::testing::Values(
        MachineCase{"EmptyFolder", std::nullopt, std::nullopt, "bankUnreadable", "File not found",
                    std::nullopt, std::nullopt, 20, "this is a new machine"},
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
        // From 3 the next win comes on spin 1 or 2: nine times in ten and at
        // the latest are the same spin, said once.
        MachineCase{"CounterThree", "1", "3", "none", "", 1, 3, 3,
                    "Takings so far (\"data.dm\"): 1 coin, what the machine has taken in less "
                    "what it has paid out. The odds counter (\"via.pb\") stands at 3; the lower "
                    "it is, the likelier a win. The next spin wins with a chance of 50.00%, about "
                    "one in 2. The next win takes 1.5 spins on average: half the time it comes "
                    "within 1 spin, and never later than spin 2."},
        MachineCase{"Counter87", "  42\r\n", "87", "none", "", 42, 87, 87,
                    "Takings so far (\"data.dm\"): 42 coins"}),
    [](const ::testing::TestParamInfo<MachineCase>& info) { return std::string(info.param.name); });

// A "via.pb" that is a directory: opened, but its read fails for real.
TEST(MachineFolderFault, UnreadableCounterGivesTheGamesOwnMessage) {
    vokarin::support::TempDir folder;
    folder.write("data.dm", "3");
    std::filesystem::create_directory(folder.path() / "via.pb");
    std::string expected;
    try {
        readCounterFile(folder.path() / "via.pb");
        FAIL() << "a directory read as a counter file";
    } catch (const FileError& e) {
        expected = e.message();
    }
    const vokarin::support::Snapshot before = vokarin::support::snapshot(folder.path());
    const ToolRun run = runTool("--machine " + folder.path().string() + " --json -");
    ASSERT_EQ(run.status, 0) << run.err;
    const json m = json::parse(run.out)["machine"];
    EXPECT_EQ(m["failure"], "counterUnreadable");
    EXPECT_EQ(m["message"], expected);
    EXPECT_EQ(m["counter"].get<int>(), 20);
    EXPECT_EQ(vokarin::support::snapshot(folder.path()), before);
}

// The folders --machine may read without being told one, each but the
// current folder holding a machine whose takings tell it apart: a data
// folder named by XDG_DATA_HOME, one of the same name relative to the
// current folder, and the home's ~/.local/share.
class MachineFolders {
public:
    MachineFolders() {
        std::filesystem::create_directories(here());
        machine(dataHome() / "vokarin", "30");
        machine(here() / "relative" / "vokarin", "60");
        machine(home() / ".local" / "share" / "vokarin", "40");
    }

    [[nodiscard]] std::filesystem::path here() const { return root.path() / "here"; }
    [[nodiscard]] std::filesystem::path dataHome() const { return root.path() / "data"; }
    [[nodiscard]] std::filesystem::path home() const { return root.path() / "home"; }

    // Makes `folder` with both counter files, the takings `takings`.
    static void machine(const std::filesystem::path& folder, const std::string& takings) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "data.dm") << takings;
        std::ofstream(folder / "via.pb") << "87";
    }

    vokarin::support::TempDir root;
};

enum class FolderRead { here, dataHome, home };

struct DefaultFolderCase {
    const char* name;
    const char* fileHere;    // a counter file put in the current folder, or none
    const char* xdgDataHome; // "DATA": the absolute data folder; none: unset
    FolderRead read;
};

class MachineWithoutAFolder : public ::testing::TestWithParam<DefaultFolderCase> {};

TEST_P(MachineWithoutAFolder, ReadsTheFolderThePlayersGameUses) {
    const DefaultFolderCase& c = GetParam();
    const MachineFolders folders;
    if (c.fileHere != nullptr) {
        std::ofstream(folders.here() / c.fileHere) << "50";
    }
    // env takes its options before the assignments.
    std::string environment = "-u XDG_DATA_HOME HOME='" + folders.home().string() + "'";
    if (c.xdgDataHome != nullptr) {
        const std::string value =
            std::string(c.xdgDataHome) == "DATA" ? folders.dataHome().string() : c.xdgDataHome;
        environment += " XDG_DATA_HOME='" + value + "'";
    }
    const vokarin::support::Snapshot before = vokarin::support::snapshot(folders.root.path());
    const ToolRun run = runTool("--machine --json -", environment, folders.here().string());
    ASSERT_EQ(run.status, 0) << run.err;
    const json m = json::parse(run.out)["machine"];
    std::filesystem::path expected = folders.here();
    std::optional<int> takings;
    if (c.read == FolderRead::dataHome) {
        expected = folders.dataHome() / "vokarin";
        takings = 30;
    } else if (c.read == FolderRead::home) {
        expected = folders.home() / ".local" / "share" / "vokarin";
        takings = 40;
    } else if (std::string(c.fileHere) == "data.dm") {
        takings = 50;
    }
    EXPECT_EQ(m["directory"], std::filesystem::canonical(expected).string());
    EXPECT_FALSE(m["fresh"].get<bool>());
    EXPECT_EQ(m["takings"], takings ? json(*takings) : json(nullptr));
    EXPECT_EQ(vokarin::support::snapshot(folders.root.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MachineWithoutAFolder,
    ::testing::Values(
        DefaultFolderCase{"CounterFileHere", "via.pb", "DATA", FolderRead::here},
        DefaultFolderCase{"TakingsFileHere", "data.dm", "DATA", FolderRead::here},
        DefaultFolderCase{"NoFileHereAndXdgDataHomeSet", nullptr, "DATA", FolderRead::dataHome},
        DefaultFolderCase{"RelativeXdgDataHomeIgnored", nullptr, "relative", FolderRead::home},
        DefaultFolderCase{"EmptyXdgDataHomeIgnored", nullptr, "", FolderRead::home},
        DefaultFolderCase{"XdgDataHomeUnset", nullptr, nullptr, FolderRead::home}),
    [](const ::testing::TestParamInfo<DefaultFolderCase>& info) {
        return std::string(info.param.name);
    });

TEST(MachineFolderFault, AFolderNamedIsReadByItsFullPathAndHonoursCoins) {
    const MachineFolders folders;
    std::ofstream(folders.here() / "data.dm") << "100";
    std::ofstream(folders.here() / "via.pb") << "2";
    const ToolRun run =
        runTool("--machine ./here/../here/ --coins 5 --json -", "", folders.root.path().string());
    ASSERT_EQ(run.status, 0) << run.err;
    const json m = json::parse(run.out)["machine"];
    EXPECT_EQ(m["directory"], std::filesystem::canonical(folders.here()).string());
    EXPECT_EQ(m["takings"].get<int>(), 100);
    EXPECT_EQ(m["counter"].get<int>(), 2);
    EXPECT_EQ(m["coins"].get<int>(), 5);
    // From 2 the first spin wins for certain: five coins last at least six spins.
    EXPECT_GE(m["game"]["medianSpins"].get<int>(), 6);
    EXPECT_GT(m["game"]["meanCoinsWon"].get<double>(), 0.0);
}

// A folder named that is not there, or is no folder, is refused before any
// report: status 2, the full path on standard error, nothing created.
TEST(MachineFolderFault, AMissingFolderIsRefusedWithStatusTwo) {
    const MachineFolders folders;
    std::ofstream(folders.root.path() / "plain") << "7";
    struct Refused {
        std::string arguments;
        std::string environment;
        std::filesystem::path named;
    };
    const std::filesystem::path gone = folders.root.path() / "gone";
    for (const Refused& r : {
             Refused{"--machine gone", "", gone},
             Refused{"--machine plain", "", folders.root.path() / "plain"},
         }) {
        const vokarin::support::Snapshot before = vokarin::support::snapshot(folders.root.path());
        const ToolRun run = runTool(r.arguments, r.environment, folders.root.path().string());
        EXPECT_EQ(run.status, 2) << r.arguments;
        EXPECT_EQ(run.out, "") << r.arguments;
        EXPECT_NE(run.err.find(r.named.string()), std::string::npos) << run.err;
        EXPECT_EQ(vokarin::support::snapshot(folders.root.path()), before) << r.arguments;
    }
}

// Where no game has been played yet, neither the current folder nor the
// player's data folder is there: that is a new machine, not a fault, and
// its game is worked out on the threads asked for.
TEST(MachineWithoutAFolder, NoFolderAnywhereIsANewMachine) {
    vokarin::support::TempDir root;
    const std::filesystem::path gone = root.path() / "gone";
    for (const std::string& environment : {"XDG_DATA_HOME='" + gone.string() + "'",
                                           "-u XDG_DATA_HOME HOME='" + gone.string() + "'"}) {
        const ToolRun run =
            runTool("--machine --threads 3 --coins 5 --json -", environment, root.path().string());
        ASSERT_EQ(run.status, 0) << environment << ": " << run.err;
        const json m = json::parse(run.out)["machine"];
        EXPECT_FALSE(m["folderExists"].get<bool>()) << environment;
        EXPECT_TRUE(m["fresh"].get<bool>()) << environment;
        EXPECT_EQ(m["counter"].get<int>(), 20) << environment;
        EXPECT_EQ(m["takings"], json(nullptr)) << environment;
        EXPECT_GT(m["game"]["meanSpins"].get<double>(), 5.0) << environment;
        EXPECT_FALSE(std::filesystem::exists(gone)) << environment;
    }
    const ToolRun text = runToolFlat("--machine --coins 5", "XDG_DATA_HOME='" + gone.string() + "'",
                                     root.path().string());
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.err, "");
    EXPECT_NE(text.out.find((gone / "vokarin").string()), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("so this is a new machine"), std::string::npos) << text.out;
}

TEST(MachineFolderFault, CoinsOutsideTheGameItFollowsAreSaid) {
    vokarin::support::TempDir folder;
    const ToolRun run = runTool("--machine " + folder.path().string() + " --coins 0 --json -");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(json::parse(run.out)["machine"]["gameSkipped"]["reason"], "noCoins");
    const ToolRun many = runToolFlat("--machine " + folder.path().string() + " --coins 5000");
    EXPECT_NE(many.err.find("--coins is 5000, outside the range 1 to 1000"), std::string::npos)
        << many.err;
    EXPECT_NE(many.out.find("A game of 5,000 coins from here: not worked out"), std::string::npos)
        << many.out;
}

} // namespace
} // namespace vokarin::odds
