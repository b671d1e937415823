#include "game/file_error.h"
#include "game/game_error.h"
#include "game/open_and_save.h"
#include "support/fake_fields.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vokarin {
namespace {

using testing::FakeFields;
using testing::TempDir;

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

TEST_F(Opening, RestoresTheCountersAndConvertsTheStake) {
    dir.write("data.dm", "  42\r\n");
    dir.write("via.pb", "-5");
    answer = "$FF";
    fields.display = "123";

    EXPECT_EQ(open(), std::nullopt);

    EXPECT_EQ(fields.display, "777");
    EXPECT_EQ(fields.bank, "  42");
    EXPECT_EQ(fields.coins, "50");
    EXPECT_EQ(fields.spreadMirror, "0") << "the mirror waits for the first spin";
    EXPECT_EQ(machine.spread, -5);
    EXPECT_EQ(asked, 1);
}

TEST_F(Opening, MissingTakingsFileSkipsTheStake) {
    dir.write("via.pb", "7");
    fields.display = "123"; // the display is written before the files are read
    EXPECT_EQ(open(), "File not found");
    EXPECT_EQ(fields.display, "777");
    EXPECT_EQ(fields.bank, "0");
    EXPECT_EQ(fields.coins, "20");
    EXPECT_EQ(machine.spread, 0);
    EXPECT_EQ(asked, 0);
}

TEST_F(Opening, BadTakingsLineStaysInItsFieldAndSkipsTheRest) {
    dir.write("data.dm", "12abc");
    dir.write("via.pb", "7");
    fields.display = "123";
    EXPECT_EQ(open(), "'12abc' is not a valid integer value");
    EXPECT_EQ(fields.bank, "12abc");
    EXPECT_EQ(machine.spread, 0);
    EXPECT_EQ(asked, 0);
}

TEST_F(Opening, BadOrMissingCounterFileSkipsTheStake) {
    dir.write("data.dm", "9");
    EXPECT_EQ(open(), "File not found");
    EXPECT_EQ(fields.bank, "9");
    EXPECT_EQ(asked, 0);

    dir.write("via.pb", "");
    EXPECT_EQ(open(), "'' is not a valid integer value");
    EXPECT_EQ(machine.spread, 0);
    EXPECT_EQ(fields.coins, "20");
    EXPECT_EQ(asked, 0);
}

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
    savePlay(fields, CounterFiles::in(dir.path()));
    EXPECT_EQ(dir.read("data.dm"), "  42");
    EXPECT_EQ(dir.read("via.pb"), "-7");
}

TEST(Saving, FailureOnTheTakingsLeavesTheCounterFileAlone) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "data.dm");
    dir.write("via.pb", "99");
    FakeFields fields;
    EXPECT_THROW(savePlay(fields, CounterFiles::in(dir.path())), FileError);
    EXPECT_EQ(dir.read("via.pb"), "99");
}

TEST(Saving, FailureOnTheCounterFileKeepsTheTakingsWritten) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "via.pb");
    FakeFields fields;
    fields.bank = "5";
    EXPECT_THROW(savePlay(fields, CounterFiles::in(dir.path())), FileError);
    EXPECT_EQ(dir.read("data.dm"), "5");
}

} // namespace
} // namespace vokarin
