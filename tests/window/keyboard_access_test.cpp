// Playing with the keyboard alone, and what screen readers are told.

#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QTextEdit>

namespace vokarin::testing {
namespace {

using KeyboardAccessTest = WindowTest;

// A draw scales the output by its range and drops the low 32 bits, so this gives 5 for a range of
// 20 and 4 for 19, 18 or 17. It thus stays off 0, the offset scripted for wins, without being
// recomputed as the range changes from spin to spin.
constexpr std::uint32_t losingOffset = 0x40000000; // a quarter of any positive range

TEST_F(KeyboardAccessTest, SpaceAndEnterSpinAndTabReachesExit) {
    openPlaying("0", "20");
    auto* spin = control<QPushButton>("Button1");
    // The keys below go to whatever has the focus, so the test means nothing unless it starts on
    // the spin button.
    ASSERT_EQ(QApplication::focusWidget(), spin);

    // Key_Return is the main key and Key_Enter the one on the keypad; Qt reports them separately.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        // Each spin takes two outputs, first the face and then the offset.
        random.push(faceDraw(3));
        random.push(losingOffset);
        QTest::keyClick(QApplication::focusWidget(), key);
    }
    EXPECT_EQ(random.remaining(), 0U) << "every key played a spin";
    EXPECT_EQ(editText("Edit3"), "17");

    // Tab walks through the display, the coins and the pay table (which must
    // not swallow it) to Exit.
    auto* exit = control<QPushButton>("Button2");
    // The limit turns a control that traps Tab into a failed assertion instead of an endless loop.
    for (int presses = 0; presses < 10 && QApplication::focusWidget() != exit; ++presses) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), exit);
    EXPECT_EQ(control<QTextEdit>("Memo1")->toPlainText().count(QLatin1Char('\t')), 0);

    QTest::keyClick(exit, Qt::Key_Return);
    // Three lost coins on a bank of 0.
    EXPECT_EQ(dir.read("data.dm"), "3");
    EXPECT_FALSE(window->isVisible());
}

// Without a coin the focus is on Exit, so the key that spun now leaves.
TEST_F(KeyboardAccessTest, LastCoinLostMovesTheFocusToExitAndEnterSavesAndLeaves) {
    writeCounters("7", "20");
    modals.then(typeStake("3")); // one coin
    Tchis& chis = open();
    chis.activateWindow();
    // QApplication::focusWidget is null until the window is active, so the key presses below have
    // to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chis));
    random.push(faceDraw(0));
    random.push(outputDrawing(5, 19)); // 116, a loss
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_FALSE(control<QPushButton>("Button1")->isEnabled());
    ASSERT_EQ(QApplication::focusWidget(), control<QPushButton>("Button2"));
    // A line edit that gets the focus by tabbing selects its text, so a selection here would show
    // that the focus had stopped at the display on its way to Exit.
    EXPECT_FALSE(control<QLineEdit>("Edit1")->hasSelectedText());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The bank of 7 plus the one lost coin; the loss also took the odds from 20 to 19.
    EXPECT_EQ(dir.read("data.dm"), "8");
    EXPECT_EQ(dir.read("via.pb"), "19");
    EXPECT_FALSE(window->isVisible());
}

// 2 roubles buy nothing, whereas 3 buy one coin. No generator outputs are scripted, so a spin
// started by mistake would throw, and both counters must come back as loaded.
TEST_F(KeyboardAccessTest, StakeThatBuysNoCoinOpensWithTheFocusOnExit) {
    writeCounters("7", "20");
    modals.then(typeStake("2"));
    Tchis& chis = open();
    chis.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chis));
    ASSERT_EQ(QApplication::focusWidget(), control<QPushButton>("Button2"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(dir.read("data.dm"), "7");
    EXPECT_EQ(dir.read("via.pb"), "20");
    EXPECT_FALSE(window->isVisible());
}

struct Announced {
    QString name;
    QString value; // the text, for a control that offers its text as such
};

// Reads a control through Qt's accessibility interface, as a screen reader would. A control
// without one yields the name "(none)", which shows up as a plain mismatch instead of a null
// dereference.
Announced announced(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    if (accessible == nullptr) {
        return {QStringLiteral("(none)"), {}};
    }
    const QString name = accessible->text(QAccessible::Name);
    // A control with a text interface is read from there in full; others, such as buttons, fall
    // back to their Value.
    if (QAccessibleTextInterface* text = accessible->textInterface()) {
        return {name, text->text(0, text->characterCount())};
    }
    return {name, accessible->text(QAccessible::Value)};
}

TEST_F(KeyboardAccessTest, ScreenReadersHearWhatEachControlIsAndItsValue) {
    openPlaying("0", "1");
    // One of the 20 coins goes in and 40 are won, hence the 59 expected below.
    random.push(faceDraw(7)); // 888, a certain win
    random.push(0);
    QTest::keyClick(control<QPushButton>("Button1"), Qt::Key_Space);

    const struct {
        const char* control;
        const char* name;
        const char* value; // nullptr: not checked
    } expected[] = {
        {"Edit1", "Выпавшее число", "888"},
        {"Edit3", "Ваши монеты", "59"},
        {"Label1", "Сообщение автомата", "Ты выйграл 40 монет!"},
        {"Label2", "Ваши монеты по 5 руб.", nullptr},
        {"Memo1", "Таблица выигрышей: комбинации", nullptr},
        {"Memo2", "Таблица выигрышей: выигрыш в монетах", nullptr},
        {"Button1", "Кинуть монету", nullptr},
        {"Button2", "Выход", nullptr},
    };
    for (const auto& row : expected) {
        const Announced heard = announced(control<QWidget>(row.control));
        EXPECT_EQ(heard.name.toStdString(), row.name) << row.control;
        // Has to be tested first, as comparing a std::string with a null pointer is undefined.
        if (row.value != nullptr) {
            EXPECT_EQ(heard.value.toStdString(), row.value) << row.control;
        }
    }
    EXPECT_TRUE(announced(control<QWidget>("Memo2")).value.contains(QStringLiteral("x 40")));
}

} // namespace
} // namespace vokarin::testing
