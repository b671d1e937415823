// Spins played by clicking the real Spin button.

#include "game/pay_table.h"
#include "window_fixture.h"

namespace vokarin::support {
namespace {

using SpinWindowTest = WindowTest;

// Follows the three counters through a win and then a loss, where the second spin depends on the
// odds the first one left. Each spin first lowers the counter by one, then draws the offset for
// the lowered value.
TEST_F(SpinWindowTest, CertainWinPaysRaisesTheOddsAndMirrorsThem) {
    openPlaying("0", "1");    // lowered to 0: the offset is 0
    random.push(faceDraw(6)); // 777
    random.push(0);
    clickSpin();
    EXPECT_EQ(editText("Edit1"), "777");
    EXPECT_EQ(status(), "Ты выйграл 30 монет!");
    EXPECT_EQ(editText("Edit3"), "49"); // 20 - 1 + 30
    // The takings gain the coin played and lose the prize: 0 + 1 - 30.
    EXPECT_EQ(editText("Edit2"), "-29");
    EXPECT_EQ(editText("Edit4"), "35"); // 0 + 35
    EXPECT_TRUE(control<QPushButton>("Button1")->isEnabled());

    // The next spin starts from 35, loses and mirrors 34.
    random.push(faceDraw(0));
    // The second argument is the counter after lowering, 35 - 1. Offset 1 misses the winning 0 by
    // one and shows as 111 + 1 = 112.
    random.push(outputDrawing(1, 34));
    clickSpin();
    EXPECT_EQ(editText("Edit1"), "112");
    EXPECT_EQ(status(), "Ты ничего не выйграл!");
    EXPECT_EQ(editText("Edit4"), "34");
    EXPECT_EQ(random.remaining(), 0U);
}

TEST_F(SpinWindowTest, LossTakesACoinAndTheStatusLineGrowsWithItsText) {
    openPlaying("5", "20");
    // Taken before the spin, because the new status text resizes the label.
    const int designedWidth = control<QLabel>("Label1")->width();
    random.push(faceDraw(0));
    random.push(outputDrawing(5, 19));
    clickSpin();
    EXPECT_EQ(editText("Edit1"), "116");
    EXPECT_EQ(status(), "Ты ничего не выйграл!");
    EXPECT_EQ(editText("Edit3"), "19");
    EXPECT_EQ(editText("Edit2"), "6");
    EXPECT_EQ(editText("Edit4"), "19");
    auto* label = control<QLabel>("Label1");
    EXPECT_EQ(label->size(), label->sizeHint());
    EXPECT_GT(label->width(), designedWidth);
    // The position stays as it was, so the label grows only to the right and downwards.
    EXPECT_EQ(label->pos(), QPoint(48, 192));
}

TEST_F(SpinWindowTest, LosingTheLastCoinDisablesSpinForGood) {
    writeCounters("0", "20");
    // 3 / 5 = 0.6 rounds up to 1.
    modals.then(typeStake("3")); // one coin
    open();
    random.push(faceDraw(0));
    random.push(outputDrawing(5, 19));
    clickSpin();
    EXPECT_EQ(editText("Edit3"), "0");
    // This message takes the place of the one for a loss once the last coin has gone.
    EXPECT_EQ(status(), "У вас нет монет!");
    auto* spin = control<QPushButton>("Button1");
    EXPECT_FALSE(spin->isEnabled());

    clickSpin(); // takes no draw
    EXPECT_EQ(editText("Edit3"), "0");
}

TEST_F(SpinWindowTest, StakeThatBuysNoCoinLeavesSpinDisabled) {
    // 2 roubles round to 0 coins and -13 to -3, so both zero and a negative count must block play.
    for (const char* stake : {"2", "-13"}) {
        SCOPED_TRACE(stake);
        writeCounters("0", "20");
        modals.then(typeStake(QString::fromLatin1(stake)));
        open();
        EXPECT_EQ(status(), "У вас нет монет!");
        EXPECT_FALSE(control<QPushButton>("Button1")->isEnabled());
        // Read from the window because it differs between the stakes.
        const std::string coins = editText("Edit3");
        clickSpin(); // takes no draw and pays nothing in
        EXPECT_EQ(editText("Edit3"), coins);
        EXPECT_EQ(editText("Edit2"), "0");
        EXPECT_EQ(editText("Edit1"), "777");
    }
}

// The text \"abc\" stays in Edit2 after the opening, so each click meets the same failure again.
TEST_F(SpinWindowTest, TakingsThatAreNoIntegerFailEverySpinAndPlayGoesOn) {
    writeCounters("abc", "20");
    ErrorBoxSeen opening;
    modals.then(dismissErrorBox(opening));
    open();
    for (int spin = 0; spin < 2; ++spin) {
        // A fresh record for each spin, so the second check cannot pass on the first box's text.
        ErrorBoxSeen error;
        // Queued before the click, because the box is modal and clickSpin() returns only after it
        // has closed.
        modals.then(dismissErrorBox(error));
        clickSpin();
        expectDialogsDone();
        EXPECT_EQ(error.text, "'abc' is not a valid integer value.");
        // Nothing was written before the failure.
        EXPECT_EQ(editText("Edit4"), "20");
        EXPECT_EQ(editText("Edit1"), "777");
        EXPECT_EQ(editText("Edit3"), "20");
        EXPECT_EQ(status(), "Кидайте монету");
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_EQ(random.remaining(), 0U);
}

TEST_F(SpinWindowTest, SpaceOnTheFocusedSpinButtonPlays) {
    GameWindow& chis = openPlaying("0", "20");
    chis.activateWindow();
    // QApplication::focusWidget() is null until a window of the application is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chis));
    random.push(faceDraw(0));
    random.push(outputDrawing(5, 19));
    // The key goes to whichever widget has the focus, not to Button1 by name, so the test also
    // shows that a newly opened window has its focus on Spin.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(editText("Edit1"), "116");
}

} // namespace
} // namespace vokarin::support
