// The error box: its title, its text, and how handlers reach it.

#include "modal_driver.h"
#include "window/qt/error_box.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <new>

namespace vokarin::support {
namespace {

using window::errorBoxText;
using window::titleFromExecutable;

// Only the file name counts, cut at its first full stop: the dots in /dots.in.dir/ leave ИГРА
// whole, while my.game.tar gives "my" and .hidden gives an empty title. Letters after the first
// are lowered, Cyrillic ones too, but the first stays as it is, so vokarin is not capitalised.
TEST(ApplicationTitle, IsTheExecutableNameCutAtItsFirstFullStopAndLowered) {
    const std::pair<const char*, const char*> table[] = {
        {"/usr/games/Vokarin", "Vokarin"},
        {"/opt/VOKARIN.BIN", "Vokarin"},
        {"C:/Games/Project1.exe", "Project1"},
        {"/home/u/vokarin", "vokarin"},
        {"/home/u/my.game.tar", "my"},
        {"/dots.in.dir/ИГРА", "Игра"},
        {"/x/.hidden", ""},
        {"relative/MiXeD", "Mixed"},
    };
    for (const auto& [path, title] : table) {
        EXPECT_EQ(titleFromExecutable(QString::fromUtf8(path)).toStdString(), title) << path;
    }
}

// The last character alone decides. Letters of any script and digits get the stop; punctuation, a
// closing quote, a trailing space and an empty message are left alone.
TEST(ErrorBoxText, GetsAFullStopAfterALetterOrDigit) {
    const std::pair<const char*, const char*> table[] = {
        {"File not found", "File not found."},
        {"I/O error 32", "I/O error 32."},
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"Нет файла", "Нет файла."},
        {"Already.", "Already."},
        {"ends in a quote'", "ends in a quote'"},
        {"ends in a space ", "ends in a space "},
        {"?", "?"},
        {"", ""},
    };
    for (const auto& [message, shown] : table) {
        EXPECT_EQ(errorBoxText(QString::fromUtf8(message)).toStdString(), shown) << message;
    }
}

TEST(ErrorBox, AHandlerFailureShowsAModalPlainTextBoxAndTheProgramGoesOn) {
    ModalDriver modals;
    ErrorBoxSeen seen;
    QString labelText;
    // Starts as a format the test does not expect, so that a label that was never found fails the
    // checks below instead of passing them.
    Qt::TextFormat labelFormat = Qt::AutoText;
    modals.then([&](QWidget* box) {
        // The name Qt gives the text label inside a QMessageBox. The label is read as well as the
        // box, since it is what the player sees.
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            labelText = label->text();
            labelFormat = label->textFormat();
        }
        // Builds the usual dismissing step and runs it at once on this box. It comes last, while
        // the label has already been read.
        dismissErrorBox(seen)(box);
    });
    // The message holds a tag and an entity, which rich text would turn into a bold 1 and a bare
    // ampersand. As plain text both must come through as typed, with only the full stop added.
    EXPECT_NO_THROW(window::runHandler(
        [] { throw GameError("'<b>1</b> &amp; 2' is not a valid integer value"); }));
    // The program goes on: the next handler runs and shows no box.
    bool nextRan = false;
    window::runHandler([&nextRan] { nextRan = true; });

    EXPECT_TRUE(nextRan);
    // The one queued step was used up by the first handler's box.
    EXPECT_EQ(modals.pending(), 0U);
    EXPECT_TRUE(modals.surprises().isEmpty());
    EXPECT_EQ(seen.title, "window_tests"); // this test program's file name
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen.format, Qt::PlainText);
    EXPECT_EQ(seen.text, "'<b>1</b> &amp; 2' is not a valid integer value.");
    EXPECT_EQ(labelText, seen.text);
    EXPECT_EQ(labelFormat, Qt::PlainText);
}

TEST(ErrorBox, ShowsTheMessagePastANulByte) {
    ModalDriver modals;
    ErrorBoxSeen seen;
    modals.then(dismissErrorBox(seen));
    // The length is given because a string built from a bare literal would end at the NUL: 3 bytes
    // before the split and 31 after it make 34. The literal is split so that the 2 is not read as
    // part of the octal escape.
    window::runHandler([] {
        throw GameError(std::string("'1\0"
                                    "2' is not a valid integer value",
                                    34));
    });
    EXPECT_EQ(seen.text.toStdString(), "'1<U+0000>2' is not a valid integer value.");
}

TEST(ErrorBox, HugeBinaryTextIsShownShortAndVisible) {
    // A counter file's first line of 100,000 bytes with control characters,
    // quoted whole in the parse message.
    const std::string line = std::string("\x01\x02", 2) + std::string(100'000, '7');
    // 100,033 bytes in all: the opening quote, the line of 100,002 and 30 more from the closing
    // quote on.
    const std::string message = "'" + line + "' is not a valid integer value";
    ModalDriver modals;
    ErrorBoxSeen seen;
    modals.then(dismissErrorBox(seen));
    window::runHandler([&] { throw GameError(message); });

    const QString& text = seen.text;
    // The limit covers the text as shown, with the spelled-out control characters, the ellipsis
    // and the added full stop. The cut falls in the middle, so both the start of the line and the
    // reason for the failure stay readable.
    EXPECT_LE(text.size(), 201);
    EXPECT_TRUE(text.startsWith(QStringLiteral("'<U+0001><U+0002>777"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("…")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("777' is not a valid integer value.")))
        << text.toStdString();
}

TEST(ErrorBox, RunningOutOfMemoryInAHandlerIsShownInWordsAndTheProgramGoesOn) {
    ModalDriver modals;
    ErrorBoxSeen seen;
    modals.then(dismissErrorBox(seen));
    // What the allocator throws when the memory there is runs out.
    EXPECT_NO_THROW(window::runHandler([] { throw std::bad_alloc(); }));
    // The wording is the program's own, as the text carried by std::bad_alloc differs between
    // standard libraries.
    EXPECT_EQ(seen.text.toStdString(), "Out of memory.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    bool nextRan = false;
    window::runHandler([&nextRan] { nextRan = true; });
    EXPECT_TRUE(nextRan);
}

TEST(ErrorBox, AHandlerThatSucceedsShowsNothing) {
    ModalDriver modals;
    bool ran = false;
    window::runHandler([&ran] { ran = true; });
    // Lets the event loop run for a moment, so that a box opened late would also be noticed.
    QTest::qWait(20);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(modals.surprises().isEmpty());
}

} // namespace
} // namespace vokarin::support
