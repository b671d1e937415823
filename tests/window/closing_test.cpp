// Leaving: Exit saves both counters, the frame's close box saves nothing.

#include "window_fixture.h"

#include <QCloseEvent>
#include <QWindow>
#include <filesystem>

namespace vokarin::support {
namespace {

using ClosingTest = WindowTest;

// What the frame's close box (or Alt+F4) delivers to the window.
void closeThroughTheFrame(QWidget& window) {
    QCloseEvent event;
    QApplication::sendEvent(window.windowHandle(), &event);
}

TEST_F(ClosingTest, ExitAfterSpinsSavesTakingsAndTheOddsAsTheLastSpinLeftThem) {
    openPlaying("0", "1");
    random.push(faceDraw(6)); // a certain 777: odds 0 + 35 afterwards
    random.push(0);
    clickSpin();
    clickExit();
    EXPECT_EQ(dir.read("data.dm"), "-29");
    EXPECT_EQ(dir.read("via.pb"), "35");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ClosingTest, ExitWithoutSpinWritesBothCountersBackAsLoaded) {
    openPlaying("  12", "87");
    clickExit();
    EXPECT_EQ(dir.read("data.dm"), "  12");
    EXPECT_EQ(dir.read("via.pb"), "87");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ClosingTest, ExitAfterAMissingBankFileCreatesBothFiles) {
    ErrorBoxSeen error;
    modals.then(dismissErrorBox(error));
    open();
    EXPECT_EQ(error.text, "File not found.");
    clickExit();
    EXPECT_EQ(dir.read("data.dm"), "0");
    EXPECT_EQ(dir.read("via.pb"), "20") << "a fresh machine's counter";
}

TEST_F(ClosingTest, ExitSavesEvenWithSpinDisabled) {
    writeCounters("0", "20");
    modals.then(typeStake("3"));
    open();
    random.push(faceDraw(0));
    random.push(outputDrawing(5, 19));
    clickSpin();
    ASSERT_FALSE(control<QPushButton>("Button1")->isEnabled());
    clickExit();
    EXPECT_EQ(dir.read("data.dm"), "1");
    EXPECT_EQ(dir.read("via.pb"), "19");
}

// Every byte but the line breaks, and a line far longer than an edit box's
// usual limit, come back from the hidden field unchanged.
TEST_F(ClosingTest, BankLineRoundTripsByteForByte) {
    std::string everyByte;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte != '\n' && byte != '\r') {
            everyByte += static_cast<char>(byte);
        }
    }
    const std::string longLine(100000, '7');
    for (const std::string& line : {everyByte, std::string("\x01\x1b\x7f\x98 x\t"), longLine}) {
        SCOPED_TRACE(line.size());
        writeCounters(line, "20");
        ErrorBoxSeen error;
        modals.then(dismissErrorBox(error)); // none of these lines is an integer that fits
        open();
        // The whole message is shown, NUL bytes and all, not cut at the first.
        EXPECT_TRUE(error.text.endsWith(QStringLiteral("' is not a valid integer value.")))
            << error.text.toStdString();
        clickExit();
        EXPECT_TRUE(dir.read("data.dm") == line) << "bytes differ";
    }
}

TEST_F(ClosingTest, BankWriteFailureKeepsTheWindowOpenAndSkipsTheOdds) {
    openPlaying("5", "20");
    random.push(faceDraw(0));
    random.push(outputDrawing(5, 19));
    clickSpin();
    std::filesystem::remove(dir.path() / "data.dm");
    std::filesystem::create_directory(dir.path() / "data.dm");

    ErrorBoxSeen error;
    modals.then(dismissErrorBox(error));
    clickExit();
    expectDialogsDone();
    EXPECT_EQ(error.text, "File access denied."); // a directory in the way
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(dir.read("via.pb"), "20");

    // Once the way is clear, Exit again saves both.
    std::filesystem::remove(dir.path() / "data.dm");
    clickExit();
    EXPECT_EQ(dir.read("data.dm"), "6");
    EXPECT_EQ(dir.read("via.pb"), "19");
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ClosingTest, OddsWriteFailureLeavesTheTakingsWritten) {
    openPlaying("5", "20");
    std::filesystem::remove(dir.path() / "via.pb");
    std::filesystem::create_directory(dir.path() / "via.pb");
    ErrorBoxSeen error;
    modals.then(dismissErrorBox(error));
    clickExit();
    expectDialogsDone();
    EXPECT_EQ(error.text, "File access denied.");
    EXPECT_EQ(dir.read("data.dm"), "5");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ClosingTest, CloseBoxEndsTheRunAndWritesNothing) {
    openPlaying("5", "20");
    random.push(faceDraw(0));
    random.push(outputDrawing(5, 19));
    clickSpin();
    // The event loop ends as soon as the frame closes the window.
    QTimer::singleShot(0, [this] { closeThroughTheFrame(*window); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(dir.read("data.dm"), "5");
    EXPECT_EQ(dir.read("via.pb"), "20");
}

TEST_F(ClosingTest, ExitEndsTheEventLoop) {
    openPlaying("5", "20");
    QTimer::singleShot(0, [this] { clickExit(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(dir.read("data.dm"), "5");
    EXPECT_EQ(dir.read("via.pb"), "20");
}

} // namespace
} // namespace vokarin::support
