// Playing with the keyboard alone, and what screen readers are told.

#include "window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QTextEdit>

namespace vokarin::support {
namespace {

using KeyboardAccessTest = WindowTest;
using window::ExitKeyGuard;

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
    GameWindow& chis = open();
    chis.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chis));
    random.push(faceDraw(0));
    random.push(outputDrawing(5, 19)); // 116, a loss
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_FALSE(control<QPushButton>("Button1")->isEnabled());
    ASSERT_EQ(QApplication::focusWidget(), control<QPushButton>("Button2"));
    EXPECT_FALSE(control<QLineEdit>("Edit1")->hasSelectedText());

    pause();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dir.read("data.dm"), "8");
    EXPECT_EQ(dir.read("via.pb"), "19");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(KeyboardAccessTest, StakeThatBuysNoCoinOpensWithTheFocusOnExit) {
    writeCounters("7", "20");
    modals.then(typeStake("2"));
    GameWindow& chis = open();
    chis.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chis));
    ASSERT_EQ(QApplication::focusWidget(), control<QPushButton>("Button2"));

    // Still the key that answered the dialog, held or pressed once more.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(window->isVisible());

    pause();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(dir.read("data.dm"), "7");
    EXPECT_EQ(dir.read("via.pb"), "20");
    EXPECT_FALSE(window->isVisible());
}

// Key events as the platform sends them to the focused control; with the
// window gone (the fault under test) there is none, and nothing is sent.
void sendToFocus(QEvent::Type type, Qt::Key key, bool autoRepeat) {
    if (QWidget* focused = QApplication::focusWidget()) {
        QKeyEvent event(type, key, Qt::NoModifier, {}, autoRepeat);
        QApplication::sendEvent(focused, &event);
    }
}
void press(Qt::Key key, bool autoRepeat = false) {
    sendToFocus(QEvent::KeyPress, key, autoRepeat);
}
void release(Qt::Key key, bool autoRepeat = false) {
    sendToFocus(QEvent::KeyRelease, key, autoRepeat);
}
void strike(Qt::Key key) {
    press(key);
    release(key);
}

// Three coins, each spin a loss: 116, 117, 118.
void scriptThreeLosses(ScriptedSource& random) {
    for (std::uint32_t value : {5U, 6U, 7U}) {
        random.push(faceDraw(0));
        random.push(outputDrawing(value, 19 - static_cast<std::int32_t>(value - 5)));
    }
}

// Held down or struck again and again, a spin key plays the coins away and
// stops there: the last number and the empty purse stay on the screen, and
// only a deliberate press afterwards leaves.
TEST_F(KeyboardAccessTest, SpinKeyHeldOrHammeredPlaysTheCoinsAwayAndNeverLeaves) {
    const struct {
        const char* how;
        Qt::Key key;
        bool held; // else struck 12 times in quick succession
    } ways[] = {
        {"Enter held", Qt::Key_Return, true},     {"keypad Enter held", Qt::Key_Enter, true},
        {"Space held", Qt::Key_Space, true},      {"Enter hammered", Qt::Key_Return, false},
        {"Space hammered", Qt::Key_Space, false},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        writeCounters("7", "20");
        modals.then(typeStake("15"));
        GameWindow& chis = open();
        chis.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&chis));
        scriptThreeLosses(random);
        if (way.held) {
            // A held Space plays on its release, a held Enter on every
            // press; the platform repeats both until the key comes up.
            press(way.key);
            for (int repeat = 0; repeat < 12; ++repeat) {
                release(way.key, true);
                press(way.key, true);
                if (way.key == Qt::Key_Space && repeat % 4 == 3) {
                    release(way.key); // Space struck anew while Spin still plays
                    press(way.key);
                }
            }
            release(way.key);
        } else {
            for (int strikes = 0; strikes < 12; ++strikes) {
                strike(way.key);
            }
        }
        EXPECT_EQ(random.remaining(), 0U);
        ASSERT_TRUE(chis.isVisible());
        EXPECT_EQ(editText("Edit1"), "118");
        EXPECT_EQ(status(), "У вас нет монет!");
        EXPECT_EQ(dir.read("data.dm"), "7") << "nothing saved";

        pause();
        strike(way.key);
        EXPECT_FALSE(chis.isVisible());
        EXPECT_EQ(dir.read("data.dm"), "10");
        window.reset();
    }
}

// Once Spin is gone, the keyboard presses Exit only with a press meant for it.
TEST_F(KeyboardAccessTest, ExitByKeyboardAfterTheLastCoinTakesADeliberatePress) {
    writeCounters("7", "20");
    modals.then(typeStake("3")); // one coin
    GameWindow& chis = open();
    chis.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chis));
    random.push(faceDraw(0));
    random.push(outputDrawing(5, 19));

    // Enter spins on its press, and the focus comes to Exit while it is down.
    press(Qt::Key_Return);
    ASSERT_FALSE(control<QPushButton>("Button1")->isEnabled());
    ASSERT_EQ(QApplication::focusWidget(), control<QPushButton>("Button2"));
    pause();
    press(Qt::Key_Return, true);
    EXPECT_TRUE(chis.isVisible()) << "an auto-repeat";
    pause();
    press(Qt::Key_Return);
    EXPECT_TRUE(chis.isVisible()) << "a repeat reported as a press, the key still down";
    release(Qt::Key_Return);

    strike(Qt::Key_Space);
    EXPECT_TRUE(chis.isVisible()) << "a second key right after";
    pause(ExitKeyGuard::quietTime / 2);
    strike(Qt::Key_Return);
    pause(ExitKeyGuard::quietTime / 2);
    strike(Qt::Key_Return);
    EXPECT_TRUE(chis.isVisible()) << "presses never half a second apart";
    EXPECT_EQ(dir.read("data.dm"), "7");

    pause(ExitKeyGuard::quietTime);
    strike(Qt::Key_Return);
    EXPECT_FALSE(chis.isVisible());
    EXPECT_EQ(dir.read("data.dm"), "8");
}

TEST_F(KeyboardAccessTest, MouseOnExitLeavesAtOnceAfterTheLastCoin) {
    writeCounters("7", "20");
    modals.then(typeStake("3"));
    GameWindow& chis = open();
    random.push(faceDraw(0));
    random.push(outputDrawing(5, 19));
    QTest::keyClick(control<QPushButton>("Button1"), Qt::Key_Space);
    ASSERT_FALSE(control<QPushButton>("Button1")->isEnabled());
    clickExit();
    EXPECT_FALSE(chis.isVisible());
    EXPECT_EQ(dir.read("data.dm"), "8");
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
} // namespace vokarin::support
