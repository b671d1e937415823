#include "game/file_error.h"
#include "game/game_error.h"
#include "game/open_and_save.h"
#include "game/random_draw.h"
#include "game/spin.h"
#include "support/fake_fields.h"
#include "support/machine_run.h"
#include "support/seen_file.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace vokarin {
namespace {

using support::FakeFields;
using support::TempDir;

TEST(CoinsForRoubles, RoundsToTheNearestCoinAndCapsAtFifty) {
    // A coin costs five roubles: 12 / 5 = 2.4 gives 2 and 13 / 5 = 2.6 gives 3. No tie can arise,
    // as a fifth never ends in .5. The cap of 50 works upwards only, so the lowest stake still
    // gives -429496730.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {100, 20}, {12, 2},   {13, 3},   {0, 0},    {1, 0},           {2, 0},
        {3, 1},    {247, 49}, {248, 50}, {250, 50}, {1000, 50},       {-13, -3},
        {-12, -2}, {-3, -1},  {-2, 0},   {-1, 0},   {2147483647, 50}, {-2147483647 - 1, -429496730},
    };
    for (const auto& [roubles, coins] : cases) {
        EXPECT_EQ(coinsForRoubles(roubles), coins) << roubles << " roubles";
    }
}

// The opening against counter files in a directory of its own.
struct Opening : ::testing::Test, support::MachineRun {
    TempDir dir;
    CounterFiles files = CounterFiles::in(dir.path());

    std::string open() { return MachineRun::open(files); }
};

constexpr const char* designedStatus = "Кидайте монету";
constexpr const char* unreadableFile = "(a directory)";

// One opening: the two files as they stand (nullptr: missing), the answer
// to the stake, and what the player then meets.
struct OpeningCase {
    const char* name;
    const char* bankFile = "42"; // unreadableFile: a directory in its place
    const char* spreadFile = "87";
    const char* stake = "100";
    const char* message = "opened";
    const char* bankText = "42";
    std::int32_t spread = 87; // in memory, and mirrored
    const char* coins = "20";
    bool spinEnabled = true;
    bool stakeAsked = true; // only once both counters are in
};

// Opening is already a googletest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class OpeningCases : public Opening, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningCases, SetsTheCounterCoinsAndSpin) {
    const OpeningCase& c = GetParam();
    if (c.bankFile == unreadableFile) {
        std::filesystem::create_directory(dir.path() / "data.dm");
    } else if (c.bankFile != nullptr) {
        dir.write("data.dm", c.bankFile);
    }
    if (c.spreadFile != nullptr) {
        dir.write("via.pb", c.spreadFile);
    }
    stake = c.stake;
    fields.display = "123"; // the display is written before the files are read
    fields.mirror = "-1";

    EXPECT_EQ(open(), c.message);
    EXPECT_EQ(fields.display, "777");
    EXPECT_EQ(fields.bank, c.bankText);
    EXPECT_EQ(machine.spread, c.spread);
    EXPECT_EQ(fields.mirror, std::to_string(c.spread)) << "Exit saves what the machine has";
    EXPECT_EQ(fields.coins, c.coins);
    EXPECT_EQ(fields.spinEnabled, c.spinEnabled);
    EXPECT_EQ(fields.status, c.spinEnabled ? designedStatus : "У вас нет монет!");
    EXPECT_EQ(stakeAsked, c.stakeAsked ? 1 : 0);
}

// A counter file that fails leaves the fresh counter, and the stake unasked.
constexpr OpeningCase failed(const char* name, const char* bankFile, const char* spreadFile,
                             const char* message, const char* bankText) {
    return {.name = name,
            .bankFile = bankFile,
            .spreadFile = spreadFile,
            .message = message,
            .bankText = bankText,
            .spread = 20,
            .stakeAsked = false};
}

INSTANTIATE_TEST_SUITE_P(
    Openings, OpeningCases,
    ::testing::Values(
        // A new folder, and each way the counter is not loaded: the fresh 20.
        failed("FreshFolder", nullptr, nullptr, "File not found", "0"),
        failed("NoCounterFile", "42", nullptr, "File not found", "42"),
        // A takings file that fails leaves the counter to its own file.
        OpeningCase{.name = "BadTakingsLineKeepsAValidCounter",
                    .bankFile = "12abc",
                    .message = "'12abc' is not a valid integer value",
                    .bankText = "12abc",
                    .stakeAsked = false},
        OpeningCase{.name = "MissingTakingsKeepAValidCounter",
                    .bankFile = nullptr,
                    .message = "File not found",
                    .bankText = "0",
                    .stakeAsked = false},
        OpeningCase{.name = "UnreadableTakingsKeepAValidCounter",
                    .bankFile = unreadableFile,
                    .message = "File access denied",
                    .bankText = "0",
                    .stakeAsked = false},
        failed("TakingsAndCounterBothFailingShowTheFirstFailure", "12abc", "1.5",
               "'12abc' is not a valid integer value", "12abc"),
        failed("BadCounterLine", "42", "1.5", "'1.5' is not a valid integer value", "42"),
        failed("EmptyCounterFile", "42", "", "'' is not a valid integer value", "42"),
        // Counters of 0 and below heal to 20; 1 and above are kept.
        OpeningCase{.name = "CounterZero", .spreadFile = "0", .spread = 20},
        OpeningCase{.name = "CounterMinusFive", .spreadFile = "-5", .spread = 20},
        OpeningCase{.name = "CounterOne", .spreadFile = "1", .spread = 1},
        OpeningCase{
            .name = "Counter87", .bankFile = "  42\r\n", .spreadFile = "87\n", .bankText = "  42"},
        // The stake: no coin, no spin.
        OpeningCase{.name = "StakeOfTwoRoublesBuysNoCoin",
                    .stake = "2",
                    .coins = "0",
                    .spinEnabled = false},
        OpeningCase{.name = "NegativeStakeBuysNothing",
                    .stake = "-13",
                    .coins = "-3",
                    .spinEnabled = false},
        OpeningCase{.name = "StakeOfThreeRoublesBuysOneCoin", .stake = "3", .coins = "1"},
        OpeningCase{.name = "HexadecimalStake", .stake = "$FF", .coins = "50"}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

TEST_F(Opening, BadAnswerLeavesTheDesignedCoins) {
    dir.write("data.dm", "9");
    dir.write("via.pb", "33");
    for (const std::string bad : {"100 ", "10,5", "abc", "", "2147483648", "-2147483649"}) {
        stake = bad;
        EXPECT_EQ(open(), "'" + bad + "' is not a valid integer value");
        EXPECT_EQ(fields.coins, "20");
        EXPECT_EQ(machine.spread, 33);
    }
}

TEST(Saving, WritesBothFieldsUnchangedTakingsFirst) {
    TempDir dir;
    dir.write("via.pb", "99\n");
    FakeFields fields;
    fields.bank = "  42";
    fields.mirror = "-7";
    MachineState::Opened opened = support::openedNow(CounterFiles::in(dir.path()));
    savePlay(fields, opened, CounterFiles::in(dir.path()));
    EXPECT_EQ(dir.read("data.dm"), "  42");
    EXPECT_EQ(dir.read("via.pb"), "-7");
}

TEST_F(Opening, ExitWithoutASpinSavesTheCounterAsLoadedOrHealed) {
    for (const auto& [before, after] :
         {std::pair{"87", "87"}, {"1", "1"}, {"0", "20"}, {"-5", "20"}}) {
        dir.write("data.dm", "42");
        dir.write("via.pb", before);
        ASSERT_EQ(open(), "opened");
        ASSERT_EQ(exit(files), "saved");
        EXPECT_EQ(dir.read("via.pb"), after) << "from " << before;
        EXPECT_EQ(dir.read("data.dm"), "42");
    }
}

// However the generator falls, a machine opened in an empty folder pays
// within its first 19 spins: its counter starts at 20 and falls one a spin.
TEST_F(Opening, FreshMachinePaysWithinItsFirst19Spins) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        // Each seed needs a fresh start, or the counter would go on from the last round. Nothing
        // is saved here, so the folder stays empty and the opening reports "File not found" each
        // time.
        machine = {};
        fields = {};
        ASSERT_EQ(open(), "File not found");
        Mt19937Source random(seed);
        int spins = 0;
        do {
            ++spins;
            // The limit of 100 ends the loop if no spin ever pays, and the check below then fails.
            playSpin(machine, fields, random);
        } while (fields.status == "Ты ничего не выйграл!" && spins < 100);
        EXPECT_LE(spins, 19) << "seed " << seed;
    }
}

TEST_F(Opening, AfterAFailedTakingsFileExitSavesTheCounterAndNeverWritesOverWhatWasUnread) {
    // Missing: both files are written. A directory in the file's place (found
    // but not read): it stays, and the counter is still saved.
    for (const bool unreadable : {false, true}) {
        SCOPED_TRACE(unreadable ? "unreadable takings" : "missing takings");
        TempDir folder;
        if (unreadable) {
            std::filesystem::create_directory(folder.path() / "data.dm");
        }
        folder.write("via.pb", "87");
        machine = {};
        fields = {};
        const CounterFiles here = CounterFiles::in(folder.path());
        EXPECT_EQ(MachineRun::open(here), unreadable ? "File access denied" : "File not found");
        EXPECT_EQ(exit(here), "saved");
        EXPECT_EQ(folder.read("via.pb"), "87");
        if (unreadable) {
            EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "data.dm"));
            EXPECT_TRUE(std::filesystem::is_empty(folder.path() / "data.dm"));
        } else {
            EXPECT_EQ(folder.read("data.dm"), "0");
        }
    }
}

TEST_F(Opening, ExitPressedAgainAfterAFailureSavesIntoTheFileTheFirstExitMade) {
    // A fresh folder; during play something takes the counter file's name.
    ASSERT_EQ(open(), "File not found");
    std::filesystem::create_directory(dir.path() / "via.pb");
    fields.bank = "5";
    EXPECT_EQ(exit(files), "File access denied");
    EXPECT_EQ(dir.read("data.dm"), "5");

    // Cleared again: the takings file is the one the first Exit made.
    std::filesystem::remove(dir.path() / "via.pb");
    fields.bank = "6";
    EXPECT_EQ(exit(files), "saved");
    EXPECT_EQ(dir.read("data.dm"), "6");
    EXPECT_EQ(dir.read("via.pb"), "20");
}

TEST(Saving, FailureOnTheTakingsLeavesTheCounterFileAlone) {
    TempDir dir;
    dir.write("data.dm", "42");
    dir.write("via.pb", "99");
    MachineState::Opened opened = support::openedNow(CounterFiles::in(dir.path()));
    // The takings file turns into a directory during play.
    std::filesystem::remove(dir.path() / "data.dm");
    std::filesystem::create_directory(dir.path() / "data.dm");
    FakeFields fields;
    EXPECT_THROW(savePlay(fields, opened, CounterFiles::in(dir.path())), FileError);
    EXPECT_EQ(dir.read("via.pb"), "99");
}

TEST(Saving, FailureOnTheCounterFileKeepsTheTakingsWritten) {
    TempDir dir;
    dir.write("via.pb", "99");
    MachineState::Opened opened = support::openedNow(CounterFiles::in(dir.path()));
    std::filesystem::remove(dir.path() / "via.pb");
    std::filesystem::create_directory(dir.path() / "via.pb");
    FakeFields fields;
    fields.bank = "5";
    EXPECT_THROW(savePlay(fields, opened, CounterFiles::in(dir.path())), FileError);
    EXPECT_EQ(dir.read("data.dm"), "5");
}

} // namespace
} // namespace vokarin
