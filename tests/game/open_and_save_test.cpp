#include "game/file_error.h"
#include "game/game_error.h"
#include "game/open_and_save.h"
#include "game/random_draw.h"
#include "game/spin.h"
#include "support/fake_fields.h"
#include "support/seen_file.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vokarin {
namespace {

using support::FakeFields;
using support::TempDir;

TEST(CoinsForRoubles, RoundsToTheNearestCoinAndCapsAtFifty) {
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
struct Opening : ::testing::Test {
    TempDir dir;
    MachineState machine;
    FakeFields fields;
    int asked = 0;
    std::string answer = "100";

    std::optional<std::string> open() {
        try {
            openPlay(
                machine, fields,
                [this] {
                    ++asked;
                    return answer;
                },
                CounterFiles::in(dir.path()));
        } catch (const GameError& error) {
            return error.what();
        }
        return std::nullopt;
    }
};

// One opening: the two files as they stand (nullptr: missing), the answer
// to the stake, and what the player then meets.
struct OpeningCase {
    const char* name;
    const char* bankFile; // unreadableFile: a directory in its place
    const char* spreadFile;
    const char* answer;
    const char* message; // nullptr: the opening went through
    const char* bankField;
    std::int32_t spread; // in memory, and mirrored in Edit4
    const char* coins;
    bool spinEnabled;
    bool stakeAsked; // only once both counters are in
};

constexpr const char* designedStatus = "Кидайте монету";
constexpr const char* unreadableFile = "(a directory)";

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
    answer = c.answer;
    fields.display = "123"; // the display is written before the files are read
    fields.spreadMirror = "-1";

    const std::optional<std::string> message = open();

    EXPECT_EQ(message.value_or("none"), c.message == nullptr ? "none" : c.message);
    EXPECT_EQ(fields.display, "777");
    EXPECT_EQ(fields.bank, c.bankField);
    EXPECT_EQ(machine.spread, c.spread);
    EXPECT_EQ(fields.spreadMirror, std::to_string(c.spread)) << "Exit saves what the machine has";
    EXPECT_EQ(fields.coins, c.coins);
    EXPECT_EQ(fields.spinEnabled, c.spinEnabled);
    EXPECT_EQ(fields.status, c.spinEnabled ? designedStatus : "У вас нет монет!");
    EXPECT_EQ(asked, c.stakeAsked ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Openings, OpeningCases,
    ::testing::Values(
        // A new folder, and each way the counter is not loaded: the fresh 20.
        OpeningCase{"FreshFolder", nullptr, nullptr, "100", "File not found", "0", 20, "20", true,
                    false},
        OpeningCase{"NoCounterFile", "42", nullptr, "100", "File not found", "42", 20, "20", true,
                    false},
        // A takings file that fails leaves the counter to its own file.
        OpeningCase{"BadTakingsLineKeepsAValidCounter", "12abc", "87", "100",
                    "'12abc' is not a valid integer value", "12abc", 87, "20", true, false},
        OpeningCase{"MissingTakingsKeepAValidCounter", nullptr, "87", "100", "File not found", "0",
                    87, "20", true, false},
        OpeningCase{"UnreadableTakingsKeepAValidCounter", unreadableFile, "87", "100",
                    "File access denied", "0", 87, "20", true, false},
        OpeningCase{"TakingsAndCounterBothFailingShowTheFirstFailure", "12abc", "1.5", "100",
                    "'12abc' is not a valid integer value", "12abc", 20, "20", true, false},
        OpeningCase{"BadCounterLine", "42", "1.5", "100", "'1.5' is not a valid integer value",
                    "42", 20, "20", true, false},
        OpeningCase{"EmptyCounterFile", "42", "", "100", "'' is not a valid integer value", "42",
                    20, "20", true, false},
        // Counters of 0 and below heal to 20; 1 and above are kept.
        OpeningCase{"CounterZero", "42", "0", "100", nullptr, "42", 20, "20", true, true},
        OpeningCase{"CounterMinusFive", "42", "-5", "100", nullptr, "42", 20, "20", true, true},
        OpeningCase{"CounterOne", "42", "1", "100", nullptr, "42", 1, "20", true, true},
        OpeningCase{"Counter87", "  42\r\n", "87\n", "100", nullptr, "  42", 87, "20", true, true},
        // The stake: no coin, no spin.
        OpeningCase{"StakeOfTwoRoublesBuysNoCoin", "42", "87", "2", nullptr, "42", 87, "0", false,
                    true},
        OpeningCase{"NegativeStakeBuysNothing", "42", "87", "-13", nullptr, "42", 87, "-3", false,
                    true},
        OpeningCase{"StakeOfThreeRoublesBuysOneCoin", "42", "87", "3", nullptr, "42", 87, "1", true,
                    true},
        OpeningCase{"HexadecimalStake", "42", "87", "$FF", nullptr, "42", 87, "50", true, true}),
    [](const ::testing::TestParamInfo<OpeningCase>& info) { return std::string(info.param.name); });

TEST_F(Opening, BadAnswerLeavesTheDesignedCoins) {
    dir.write("data.dm", "9");
    dir.write("via.pb", "33");
    for (const std::string bad : {"100 ", "10,5", "abc", "", "2147483648", "-2147483649"}) {
        answer = bad;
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
    fields.spreadMirror = "-7";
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
        ASSERT_EQ(open(), std::nullopt);
        savePlay(fields, machine.opened, CounterFiles::in(dir.path()));
        EXPECT_EQ(dir.read("via.pb"), after) << "from " << before;
        EXPECT_EQ(dir.read("data.dm"), "42");
    }
}

// However the generator falls, a machine opened in an empty folder pays
// within its first 19 spins: its counter starts at 20 and falls one a spin.
TEST_F(Opening, FreshMachinePaysWithinItsFirst19Spins) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        machine = {};
        fields = {};
        ASSERT_EQ(open(), "File not found");
        Mt19937Source random(seed);
        int spins = 0;
        do {
            ++spins;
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
        const CounterFiles files = CounterFiles::in(folder.path());
        EXPECT_THROW(openPlay(
                         machine, fields, [] { return std::string("100"); }, files),
                     FileError);
        savePlay(fields, machine.opened, files);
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
    const CounterFiles files = CounterFiles::in(dir.path());
    fields.bank = "5";
    EXPECT_THROW(savePlay(fields, machine.opened, files), FileError);
    EXPECT_EQ(dir.read("data.dm"), "5");

    // Cleared again: the takings file is the one the first Exit made.
    std::filesystem::remove(dir.path() / "via.pb");
    fields.bank = "6";
    savePlay(fields, machine.opened, files);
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
