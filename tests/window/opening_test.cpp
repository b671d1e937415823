// The opening: counter files, the real stake dialog, and its failures.

#include "support/case_name.h"
#include "window_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace vokarin::support {
namespace {

using OpeningTest = WindowTest;

// Searches the application's top-level widgets instead of asking the fixture, because the dialogs
// run inside the GameWindow constructor, when open() has not yet assigned the fixture's window
// pointer. With no GameWindow about, the answer is false.
bool mainWindowVisible() {
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [](QWidget* widget) {
        return qobject_cast<GameWindow*>(widget) != nullptr && widget->isVisible();
    });
}

TEST_F(OpeningTest, StakeDialogComesBeforeTheWindowAsDesigned) {
    // Filled in while the dialog is up and checked after open(), when the dialog is over. The
    // length and the flags start at values that fail their checks, so a handler that never ran
    // cannot pass for a good dialog.
    struct Seen {
        QString title, prompt, text, selected;
        int maxLength = 0;
        bool okDefault = false, modal = false, windowVisible = true, answerFocused = false;
        QString okText, cancelText;
        QPoint centre, screenCentre;
    } seen;
    writeCounters("0", "20");
    // The handler must be queued before open(), which does not return until the dialog has been
    // answered. Capturing seen by reference is sound because the handler runs within open(), while
    // seen is still in scope.
    modals.then([&seen](QWidget* dialog) {
        seen.title = dialog->windowTitle();
        if (auto* prompt = dialog->findChild<QLabel*>()) {
            seen.prompt = prompt->text();
        }
        QLineEdit* answer = stakeAnswer(dialog);
        seen.text = answer->text();
        // The whole text is selected, so the first character typed replaces the 100 instead of
        // being added to it.
        seen.selected = answer->selectedText();
        seen.maxLength = answer->maxLength();
        // The dialog's own focusWidget() names its focus child even when the dialog is not the
        // active window, which QApplication::focusWidget() would not.
        seen.answerFocused = dialog->focusWidget() == answer;
        seen.okDefault = stakeButton(dialog, "ok")->isDefault();
        seen.okText = stakeButton(dialog, "ok")->text();
        seen.cancelText = stakeButton(dialog, "cancel")->text();
        seen.modal = dialog->windowModality() == Qt::ApplicationModal;
        seen.windowVisible = mainWindowVisible();
        seen.centre = dialog->frameGeometry().center();
        seen.screenCentre = QGuiApplication::primaryScreen()->geometry().center();
        // Answers with the untouched text, which lets the constructor go on.
        QTest::keyClick(answer, Qt::Key_Return);
    });
    open();

    EXPECT_EQ(seen.title, "Добро пожаловать!");
    EXPECT_EQ(seen.prompt, "Введите вашу сумму в руб.(max 250)");
    EXPECT_EQ(seen.text, "100");
    EXPECT_EQ(seen.selected, "100");
    EXPECT_EQ(seen.maxLength, 255);
    EXPECT_TRUE(seen.answerFocused);
    EXPECT_TRUE(seen.okDefault);
    EXPECT_EQ(seen.okText, "OK");
    EXPECT_EQ(seen.cancelText, "Cancel");
    EXPECT_TRUE(seen.modal);
    EXPECT_FALSE(seen.windowVisible);
    // QRect::center() rounds to whole pixels, so each axis may be one pixel out. A Manhattan
    // length of 2 allows just that.
    EXPECT_LE((seen.centre - seen.screenCentre).manhattanLength(), 2)
        << seen.centre.x() << "," << seen.centre.y() << " vs " << seen.screenCentre.x() << ","
        << seen.screenCentre.y();
    // 100 roubles at 5 roubles a coin.
    EXPECT_EQ(editText("Edit3"), "20");
}

// Both members are text: typed goes into the dialog as it stands, and coins is compared with what
// Edit3 shows, sign included.
struct StakeCase {
    const char* typed;
    const char* coins;
};

class StakeAnswerTest : public WindowTest, public ::testing::WithParamInterface<StakeCase> {};

TEST_P(StakeAnswerTest, TypedRoublesBecomeCoins) {
    writeCounters("0", "20");
    modals.then(typeStake(QString::fromUtf8(GetParam().typed)));
    open();
    EXPECT_EQ(editText("Edit3"), GetParam().coins);
}

// A coin costs 5 roubles and the quotient goes to the nearest integer: 247 / 5 = 49.4 gives 49,
// 248 / 5 = 49.6 gives 50. Stakes above 250 count as 250, so 1000 and $FF (hexadecimal 255, which
// would buy 51) both give 50. There is no lower limit: -13 / 5 = -2.6 gives -3, and the smallest
// 32-bit integer gives -429496730. Leading blanks are accepted.
INSTANTIATE_TEST_SUITE_P(
    Rounding, StakeAnswerTest,
    ::testing::Values(StakeCase{"250", "50"}, StakeCase{"247", "49"}, StakeCase{"248", "50"},
                      StakeCase{"1000", "50"}, StakeCase{"12", "2"}, StakeCase{"13", "3"},
                      StakeCase{"0", "0"}, StakeCase{"2", "0"}, StakeCase{"-13", "-3"},
                      StakeCase{"$FF", "50"}, StakeCase{"  7", "1"},
                      StakeCase{"-2147483648", "-429496730"}),
    [](const auto& info) { return "Typed" + support::spelledName(info.param.typed); });

TEST_F(OpeningTest, TypingStopsAt255Characters) {
    int length = 0;
    writeCounters("0", "20");
    modals.then([&length](QWidget* dialog) {
        // 300 keys are more than the field holds, so the last ones must be dropped.
        QTest::keyClicks(stakeAnswer(dialog), QString(300, QLatin1Char('1')));
        length = static_cast<int>(stakeAnswer(dialog)->text().size());
        // Leaves by Cancel because 255 digits are no valid integer, and OK would bring an error
        // box for which no handler is queued.
        QTest::mouseClick(stakeButton(dialog, "cancel"), Qt::LeftButton);
    });
    open();
    EXPECT_EQ(length, 255);
}

// Ways out of the dialog that give the default 100 roubles whatever was typed.
TEST_F(OpeningTest, CancelEscAndTheCloseBoxGiveTheDefaultStake) {
    const std::function<void(QWidget*)> leave[] = {
        [](QWidget* dialog) { QTest::mouseClick(stakeButton(dialog, "cancel"), Qt::LeftButton); },
        [](QWidget* dialog) { QTest::keyClick(stakeAnswer(dialog), Qt::Key_Escape); },
        [](QWidget* dialog) { dialog->close(); },
    };
    for (const auto& way : leave) {
        // 250 roubles, or an answer that is no integer, would show if used.
        for (const char* typed : {"250", "junk"}) {
            SCOPED_TRACE(typed);
            writeCounters("0", "20");
            // The handler runs within open() in the same round, so the reference to way and the
            // pointer typed are still good when it uses them.
            modals.then([&way, typed](QWidget* dialog) {
                QTest::keyClicks(stakeAnswer(dialog), QString::fromLatin1(typed));
                way(dialog);
            });
            // Each of the six rounds builds a new window. The one from the round before lives
            // until the new constructor has returned, because open() assigns the pointer only
            // then.
            open();
            EXPECT_EQ(editText("Edit3"), "20");
        }
    }
}

// One way for the opening to fail, with the state it must leave. A row has a typed answer only if
// both its counters are valid, since a failure in either file skips the stake dialog.
struct OpeningFailure {
    const char* label;
    const char* bank; // nullptr: the file is missing
    // As with bank, nullptr leaves the file out. An empty string is another case: the file exists,
    // and its empty text is refused as an integer.
    const char* spread;
    const char* typed; // nullptr: the stake dialog must not come
    const char* message;
    const char* edit2;
    const char* coins;
    // The counter from the file if that could be read, otherwise 20. It must be an integer in
    // every row whose edit2 is one, because the test passes it to std::stoi.
    const char* spreadInMemory;
};

class OpeningFailureTest : public WindowTest,
                           public ::testing::WithParamInterface<OpeningFailure> {};

TEST_P(OpeningFailureTest, ShowsTheMessageAndOpensWithWhatWasSetSoFar) {
    const OpeningFailure& row = GetParam();
    // Each file is written by itself here, as writeCounters() always writes both and could not
    // leave one missing.
    if (row.bank != nullptr) {
        dir.write("data.dm", row.bank);
    }
    if (row.spread != nullptr) {
        dir.write("via.pb", row.spread);
    }
    // Handlers are used in the order they are queued, so the stake answer has to go in before the
    // handler for the error box that follows it.
    if (row.typed != nullptr) {
        modals.then(typeStake(QString::fromUtf8(row.typed)));
    }
    ErrorBoxSeen error;
    // Starts as true so that the check below fails if the error box never comes.
    bool windowVisibleDuringError = true;
    modals.then([&](QWidget* box) {
        // Read before the box is dismissed, because the opening goes on once it has closed.
        windowVisibleDuringError = mainWindowVisible();
        dismissErrorBox(error)(box);
    });
    open();

    EXPECT_EQ(error.text.toStdString(), row.message);
    EXPECT_FALSE(windowVisibleDuringError);
    EXPECT_EQ(editText("Edit1"), "777");
    EXPECT_EQ(editText("Edit2"), row.edit2);
    EXPECT_EQ(editText("Edit3"), row.coins);
    EXPECT_EQ(editText("Edit4"), row.spreadInMemory) << "the mirror holds the counter";
    EXPECT_EQ(status(), "Кидайте монету");

    // A losing spin (the largest offset) shows the counter the opening left
    // in memory, one lower.
    if (std::string_view(row.edit2) != "abc") {
        // A spin takes two draws, first the face and then the offset, so they are pushed in that
        // order. Rows with \"abc\" as takings are left out because a spin fails on them before it
        // draws.
        random.push(faceDraw(1));
        random.push(0xFFFFFFFFU);
        clickSpin();
        EXPECT_EQ(status(), "Ты ничего не выйграл!");
        EXPECT_EQ(editText("Edit4"), std::to_string(std::stoi(row.spreadInMemory) - 1));
    }
}

// A bad takings file leaves the counter from its own file, 7, in use, while a bad counter file
// leaves the takings at 12 and the counter at 20. Every row ends with 20 coins, the default stake.
// \"12 \" fails although leading blanks are accepted in a stake, and 2147483648 is one more than a
// signed 32-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Rows, OpeningFailureTest,
    ::testing::Values(
        // The counter file is read even when the takings failed.
        OpeningFailure{"NoBankFile", nullptr, "7", nullptr, "File not found.", "0", "20", "7"},
        OpeningFailure{"BankNoInteger", "abc", "7", nullptr, "'abc' is not a valid integer value.",
                       "abc", "20", "7"},
        OpeningFailure{"NoSpreadFile", "12", nullptr, nullptr, "File not found.", "12", "20", "20"},
        OpeningFailure{"SpreadNoInteger", "12", "1.5", nullptr,
                       "'1.5' is not a valid integer value.", "12", "20", "20"},
        OpeningFailure{"EmptySpreadFile", "12", "", nullptr, "'' is not a valid integer value.",
                       "12", "20", "20"},
        OpeningFailure{"AnswerNoInteger", "12", "7", "12 ", "'12 ' is not a valid integer value.",
                       "12", "20", "7"},
        OpeningFailure{"AnswerTooBig", "12", "7", "2147483648",
                       "'2147483648' is not a valid integer value.", "12", "20", "7"}),
    [](const ::testing::TestParamInfo<OpeningFailure>& info) { return info.param.label; });

// Builds the window without the CounterFiles argument that open() passes, so the files are looked
// for in the current directory.
TEST_F(OpeningTest, CounterFilesAreReadFromTheWorkingDirectory) {
    writeCounters("12", "3");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    modals.then(acceptStake());
    window = std::make_unique<GameWindow>(random);
    // The current directory belongs to the whole process, so it is put back before any check is
    // made.
    std::filesystem::current_path(before);
    // open() was bypassed, so its check of the dialogs is made here by hand.
    expectDialogsDone();
    // 12 can only come from the file; a missing one would leave 0.
    EXPECT_EQ(editText("Edit2"), "12");
}

} // namespace
} // namespace vokarin::support
