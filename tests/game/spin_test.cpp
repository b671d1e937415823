/*
 * Plays spins on a machine state, a set of text fields and a scripted random source, then checks
 * what they left behind. A spin that goes ahead takes two outputs, first for the face and then for
 * the offset, and it lowers the counter before the offset is drawn, so the offset's range is the
 * starting counter minus one. An output u drawn over a range r gives u * r >> 32. The cases run
 * from certain wins through negative and wrapping counters to spins that stop or throw, and the
 * last two call spinFromOutputs directly, without fields.
 */
#include "game/game_error.h"
#include "game/spin.h"
#include "game/spin_outcome.h"
#include "support/case_name.h"
#include "support/fake_fields.h"
#include "support/scripted_source.h"

#include <gtest/gtest.h>
#include <string>

namespace vokarin {
namespace {

using support::faceDraw;
using support::FakeFields;
using support::outputDrawing;
using support::ScriptedSource;

// Generator outputs for a face draw of d and an offset of `offset` out of
// `range` (the counter after its decrement).
ScriptedSource drawing(std::int32_t d, std::int32_t offset = 0, std::int32_t range = 1) {
    // The script is consumed in this order. Pass the range the spin will really use, or the scaled
    // output may land on a different offset.
    return ScriptedSource{faceDraw(d), outputDrawing(offset, range)};
}

// One row of the certain-win table. With the counter at 0 after its decrement the offset is 0, so
// the shown number is also the face, and spreadAfter is exactly what the win adds or sets.
struct PayCase {
    // A draw out of 10, so 0 to 9; two draws can lead to the same face.
    std::int32_t faceDraw;
    std::int32_t shown;
    // The prize before the stake is taken off, so a prize of 1 leaves the player's count level.
    std::int32_t coinsWon;
    std::int32_t spreadAfter; // from a spin that began at 1 (so the counter fell to 0)
    std::string status;
};

} // namespace

// Readable failures for the whole-value comparisons below.
void PrintTo(const SpinOutcome& o, std::ostream* os) {
    *os << "face " << o.face << ", shown " << o.shown << ", counter after " << o.spreadAfter
        << (o.win != nullptr ? ", a win" : ", no win");
}
void PrintTo(const MachineState& m, std::ostream* os) {
    *os << "counter " << m.spread << ", face " << m.face << ", shown " << m.shown;
}

namespace {

// gtest finds PrintTo by argument-dependent lookup, so it must stand in the namespace of the type
// it prints. PayCase is in the unnamed namespace, and so is this overload; the two above are
// outside it for the same reason.
void PrintTo(const PayCase& c, std::ostream* os) {
    *os << "face draw " << c.faceDraw;
}

class CertainWin : public ::testing::TestWithParam<PayCase> {};

// A spin that begins with the counter at 1 always shows the face and pays it.
TEST_P(CertainWin, PaysTheRowOfTheShownNumber) {
    const PayCase& c = GetParam();
    MachineState machine{.spread = 1};
    FakeFields fields;
    fields.bank = "100";
    // The offset output is made for range 1 although this spin's range is 0. Anything multiplied
    // by 0 draws 0, and the output is still consumed, as the last check shows.
    ScriptedSource random = drawing(c.faceDraw);

    playSpin(machine, fields, random);

    EXPECT_EQ(fields.display, std::to_string(c.shown));
    // FakeFields starts with 20 coins. The stake goes into the bank and the prize comes out of it:
    // for 888 that is 20 - 1 + 40 = 59 coins and 100 + 1 - 40 = 61 in the bank.
    EXPECT_EQ(fields.coins, std::to_string(20 - 1 + c.coinsWon));
    EXPECT_EQ(fields.bank, std::to_string(100 + 1 - c.coinsWon));
    EXPECT_EQ(fields.status, c.status);
    EXPECT_EQ(fields.mirror, std::to_string(c.spreadAfter)) << "the counter as the spin left it";
    EXPECT_EQ(machine, (MachineState{.spread = c.spreadAfter, .face = c.shown, .shown = c.shown}));
    EXPECT_TRUE(fields.spinEnabled);
    EXPECT_EQ(random.remaining(), 0U);
}

// Ten draws cover eight faces: 0 and 9 both give 111, 1 and 8 both give 222. The noun in the
// status changes its ending with the number, which is why the texts are written out in full.
INSTANTIATE_TEST_SUITE_P(EveryFace, CertainWin,
                         ::testing::Values(PayCase{0, 111, 1, 20, "Ты выйграл 1 монету!"},
                                           PayCase{1, 222, 2, 5, "Ты выйграл 2 монеты!"},
                                           PayCase{2, 333, 5, 15, "Ты выйграл 5 монет!"},
                                           PayCase{3, 444, 10, 20, "Ты выйграл 10 монет!"},
                                           PayCase{4, 555, 15, 25, "Ты выйграл 15 монет!"},
                                           PayCase{5, 666, 20, 30, "Ты выйграл 20 монет!"},
                                           PayCase{6, 777, 30, 35, "Ты выйграл 30 монет!"},
                                           PayCase{7, 888, 40, 40, "Ты выйграл 40 монет!"},
                                           PayCase{8, 222, 2, 5, "Ты выйграл 2 монеты!"},
                                           PayCase{9, 111, 1, 20, "Ты выйграл 1 монету!"}),
                         [](const auto& info) {
                             // gtest needs unique names here, and 111 and 222 are each shown by
                             // two rows, so the draw has to be part of the name.
                             return "FaceDraw" + std::to_string(info.param.faceDraw) + "Shows" +
                                    std::to_string(info.param.shown);
                         });

TEST(Spin, LosingSpinLowersTheCounterAndTakesTheCoin) {
    MachineState machine{.spread = 30};
    FakeFields fields;
    // The counter falls from 30 to 29, which is the range. Draw 6 gives 777, and 777 + 5 = 782 is
    // no winning number.
    ScriptedSource random = drawing(6, 5, 29);

    playSpin(machine, fields, random);

    EXPECT_EQ(fields.display, "782");
    EXPECT_EQ(fields.status, "Ты ничего не выйграл!");
    EXPECT_EQ(fields.coins, "19");
    EXPECT_EQ(fields.bank, "1");
    EXPECT_EQ(fields.mirror, "29");
    EXPECT_EQ(machine.spread, 29);
}

TEST(Spin, CounterOfTwoAlsoMakesACertainWin) {
    // The lowest, a middle and the highest output: over a range of 1 each of them draws offset 0.
    for (std::uint32_t offsetOutput : {0U, 0x80000000U, 0xFFFFFFFFU}) {
        MachineState machine{.spread = 2};
        FakeFields fields;
        ScriptedSource random{outputDrawing(2, 10), offsetOutput};
        playSpin(machine, fields, random);
        EXPECT_EQ(fields.display, "333");
        // The win adds to the lowered counter: 2 - 1 = 1, then 333 adds 15.
        EXPECT_EQ(machine.spread, 1 + 15);
    }
}

TEST(Spin, OffsetCanLandOnAnotherWinningNumber) {
    // Face 111 plus an offset of 111 shows 222, which pays as 222.
    MachineState machine{.spread = 113};
    FakeFields fields;
    ScriptedSource random = drawing(0, 111, 112);

    playSpin(machine, fields, random);

    EXPECT_EQ(machine.face, 111);
    EXPECT_EQ(fields.display, "222");
    EXPECT_EQ(fields.status, "Ты выйграл 2 монеты!");
    EXPECT_EQ(fields.coins, "21");
    // The shown number picks the pay row, not the face: 222 adds 5 to 112, while 111 would have
    // set the counter to 20.
    EXPECT_EQ(machine.spread, 112 + 5);
}

TEST(Spin, SmallestWinResetsTheCounterWhateverItWas) {
    // 3 is the first start above the certain wins at 1 and 2, and 2147483647 is the largest a
    // 32-bit counter holds.
    for (std::int32_t before : {3, 50, 1000, 2147483647}) {
        MachineState machine{.spread = before};
        FakeFields fields;
        ScriptedSource random = drawing(9, 0, before - 1);
        playSpin(machine, fields, random);
        EXPECT_EQ(machine.spread, 20) << "from " << before;
    }
}

TEST(Spin, ZeroCounterGoesNegativeAndStaysThere) {
    // From 0 the counter falls to -1, over which the offset spreads across the
    // whole 32-bit range; step by step it keeps falling.
    MachineState machine{.spread = 0};
    FakeFields fields;
    // The range is taken as unsigned, so -1 means 2^32 - 1. 0x80000001 times that, shifted right
    // by 32, is 0x80000000, which reads as -2147483648 when signed.
    ScriptedSource random{outputDrawing(6, 10), 0x80000001U, outputDrawing(0, 10), 1000U};

    playSpin(machine, fields, random);
    EXPECT_EQ(fields.display, std::to_string(777 + (-2147483647 - 1)));
    EXPECT_EQ(fields.status, "Ты ничего не выйграл!");
    EXPECT_EQ(machine.spread, -1);

    playSpin(machine, fields, random);
    EXPECT_EQ(fields.display, std::to_string(111 + 999)); // 1000 * (2^32 - 2) >> 32
    EXPECT_EQ(machine.spread, -2);
    EXPECT_EQ(fields.mirror, "-2");
}

TEST(Spin, WinThatBringsANegativeCounterToZeroLiftsItToOne) {
    // From -4 the counter falls to -5; an output of 0 draws offset 0, the face
    // 222 wins and adds 5, giving exactly 0, which becomes 1.
    MachineState machine{.spread = -4};
    FakeFields fields;
    ScriptedSource random{outputDrawing(1, 10), 0U};
    playSpin(machine, fields, random);
    EXPECT_EQ(fields.display, "222");
    EXPECT_EQ(machine.spread, 1);
}

TEST(Spin, LastCoinLostDisablesSpin) {
    MachineState machine{.spread = 30};
    FakeFields fields;
    fields.coins = "1";
    ScriptedSource random = drawing(3, 7, 29);

    playSpin(machine, fields, random);

    EXPECT_EQ(fields.coins, "0");
    // 444 + 7 = 451 wins nothing and 1 - 1 leaves 0 coins, so this text takes the place of the one
    // for a losing spin.
    EXPECT_EQ(fields.status, "У вас нет монет!");
    EXPECT_FALSE(fields.spinEnabled);
}

TEST(Spin, LastCoinWinningTheSmallestPrizePlaysOn) {
    MachineState machine{.spread = 1};
    FakeFields fields;
    fields.coins = "1";
    ScriptedSource random = drawing(0);

    playSpin(machine, fields, random);

    // 1 - 1 + 1: whether play goes on is decided after the prize is paid. A check straight after
    // the stake would see 0 and stop a player who has just won.
    EXPECT_EQ(fields.coins, "1");
    EXPECT_EQ(fields.status, "Ты выйграл 1 монету!");
    EXPECT_TRUE(fields.spinEnabled);
}

// No coin, no spin: with 0 coins or fewer (a stake below 3 roubles, or
// less) a spin takes nothing, draws nothing and only stops the play.
TEST(Spin, WithoutACoinChangesNothingButStopsThePlay) {
    // The negative counts make sure the spin stops for anything below 1, not just for exactly 0.
    for (const char* coins : {"0", "-1", "-3"}) {
        MachineState machine{.spread = 30, .face = 333, .shown = 340};
        FakeFields fields;
        fields.coins = coins;
        fields.bank = "7";
        fields.display = "340";
        fields.mirror = "30";
        ScriptedSource random = drawing(0);

        playSpin(machine, fields, random);

        EXPECT_EQ(fields.coins, coins);
        EXPECT_EQ(fields.bank, "7") << "no coin was paid in";
        EXPECT_EQ(fields.display, "340");
        EXPECT_EQ(fields.mirror, "30");
        EXPECT_EQ(machine.spread, 30);
        EXPECT_EQ(fields.status, "У вас нет монет!");
        EXPECT_FALSE(fields.spinEnabled);
        EXPECT_EQ(random.remaining(), 2U) << "no draw may be taken";
    }
}

TEST(Spin, TakingsAndCoinsWrapAround) {
    MachineState machine{.spread = 30};
    FakeFields fields;
    fields.bank = "2147483647";
    ScriptedSource random = drawing(3, 7, 29);
    playSpin(machine, fields, random);
    EXPECT_EQ(fields.bank, "-2147483648");

    // 888 pays 40 onto the largest count of coins: it wraps below 0, and a
    // player with no coin left stops.
    fields.coins = "2147483647";
    machine.spread = 1;
    // The first spin used up its script, so this one needs its own.
    random = drawing(7);
    playSpin(machine, fields, random);
    // 2147483647 - 1 + 40 = 2147483686, and taking off 2^32 gives -2147483610.
    EXPECT_EQ(fields.coins, "-2147483610");
    EXPECT_FALSE(fields.spinEnabled);
}

TEST(Spin, TakingsFieldReadWithThePlayersRules) {
    // Leading spaces and hexadecimal are read; what is written back is plain.
    MachineState machine{.spread = 30};
    FakeFields fields;
    fields.bank = "  42";
    ScriptedSource random = drawing(3, 7, 29);
    playSpin(machine, fields, random);
    EXPECT_EQ(fields.bank, "43");

    fields.bank = "$10";
    // The first spin left the counter at 29, so this one draws over 28. The bank's $10 is
    // hexadecimal for 16, and the stake makes it 17.
    random = drawing(3, 7, 28);
    playSpin(machine, fields, random);
    EXPECT_EQ(fields.bank, "17");
}

// The bank's text must be read before the first draw or write, or a failed spin would leave the
// machine and the fields half changed.
TEST(Spin, BadTakingsFieldFailsBeforeAnythingChanges) {
    MachineState machine{.spread = 17, .face = 333, .shown = 340};
    FakeFields fields;
    fields.bank = "12abc";
    // Neither the counter's 17 nor the 16 it would fall to, so a write of either to the mirror
    // would show.
    fields.mirror = "18";
    fields.display = "340";
    ScriptedSource random = drawing(0);

    try {
        playSpin(machine, fields, random);
        FAIL() << "the spin went on";
    } catch (const GameError& error) {
        EXPECT_STREQ(error.what(), "'12abc' is not a valid integer value");
    }

    EXPECT_EQ(fields.mirror, "18") << "the mirror stays as it was";
    EXPECT_EQ(fields.bank, "12abc");
    EXPECT_EQ(fields.coins, "20");
    EXPECT_EQ(fields.display, "340");
    EXPECT_EQ(fields.status, "Кидайте монету");
    EXPECT_EQ(machine.spread, 17);
    EXPECT_EQ(machine.face, 333);
    EXPECT_EQ(random.remaining(), 2U) << "no draw may be taken";
}

TEST(SpinOutcome, FaceDrawComesFirstAndOffsetSecond) {
    // Swapping the two outputs must change the result.
    const std::uint32_t faceOut = outputDrawing(7, 10);
    const std::uint32_t offsetOut = outputDrawing(3, 99);
    // 888 + 3 = 891. Swapped, the output for 3 out of 99 would draw 0 out of 10 and give the face
    // 111.
    EXPECT_EQ(spinFromOutputs(100, faceOut, offsetOut),
              (SpinOutcome{.face = 888, .shown = 891, .spreadAfter = 99, .win = nullptr}));
}

TEST(SpinOutcome, MostNegativeCounterWrapsOnItsDecrement) {
    // -2147483648 - 1 wraps to 2147483647: an ordinary positive counter.
    // 2147483647 + 5 wraps.
    EXPECT_EQ(spinFromOutputs(-2147483647 - 1, outputDrawing(1, 10), 0U),
              (SpinOutcome{.face = 222,
                           .shown = 222,
                           .spreadAfter = -2147483647 - 1 + 4,
                           .win = findPayRow(222)}));
}

} // namespace
} // namespace vokarin
