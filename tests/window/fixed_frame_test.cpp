// The frame of the two fixed-size windows: no maximise box in their flags
// (which X11 window managers honour, and Qt's own Wayland title bar does
// not), the main window's icon text, and a stake dialog and an error box wide
// enough for their titles where the toolkit draws the title bar. The same
// tests run once more under a real Wayland compositor (the "wayland." tests),
// where that title bar is drawn.

#include "window/qt/error_box.h"
#include "window/qt/fixed_frame.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QGuiApplication>

namespace vokarin::support {
namespace {

using namespace window;

TEST(FixedFrameRule, TitleBarWidthKeepsTheTitleClearOfTheIconAndTheButtons) {
    // Where the title is drawn in a centred box: both ends inside the
    // reserves at the width given, one of them outside a pixel narrower.
    const auto shownWhole = [](int width, int drawn, int centred) {
        const int start = (width - centred) / 2;
        return start >= titleBarLeftReserve && start + drawn <= width - titleBarRightReserve;
    };
    const struct {
        int drawn, centred;
    } titles[] = {{0, 0}, {140, 120}, {120, 120}, {90, 140}, {300, 200}};
    for (const auto& title : titles) {
        const int width = frameWidthForTitle(title.drawn, title.centred);
        EXPECT_TRUE(shownWhole(width, title.drawn, title.centred)) << title.drawn;
        EXPECT_FALSE(shownWhole(width - 2, title.drawn, title.centred)) << title.drawn;
    }

    const struct {
        const char* platform;
        bool drawsTitleBars;
    } platforms[] = {{"wayland", true},
                     {"wayland-egl", true},
                     {"xcb", false},
                     {"offscreen", false},
                     {"", false}};
    for (const auto& row : platforms) {
        EXPECT_EQ(toolkitDrawsTitleBars(QString::fromLatin1(row.platform)), row.drawsTitleBars)
            << row.platform;
    }
}

using FixedFrameTest = WindowTest;

TEST_F(FixedFrameTest, WindowsOfFixedSizeOfferNoMaximiseAndTheStakeDialogShowsItsTitle) {
    struct Seen {
        Qt::WindowFlags flags;
        int width = 0, roomForTitle = -1;
    } dialog;
    writeCounters("0", "20");
    modals.then([&dialog](QWidget* shown) {
        dialog = {shown->windowFlags(), shown->width(), clientWidthForTitle(*shown)};
        // By the mouse: under a compositor without a keyboard the toolkit
        // cannot take a key for an edit box.
        QTest::mouseClick(stakeButton(shown, "ok"), Qt::LeftButton);
    });
    GameWindow& chis = open();

    const Qt::WindowFlags flags = chis.windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_EQ(chis.size(), QSize(305, 345));
    EXPECT_FALSE(dialog.flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog.flags.testFlag(Qt::WindowCloseButtonHint));

    if (toolkitDrawsTitleBars(QGuiApplication::platformName())) {
        EXPECT_GT(dialog.roomForTitle, 0);
        EXPECT_GE(dialog.width, dialog.roomForTitle);
        EXPECT_GE(chis.width(), clientWidthForTitle(chis)) << "the caption fits the window";
    } else {
        EXPECT_EQ(dialog.roomForTitle, 0) << "the window manager draws the title bar";
    }

    // A task bar showing the minimised window names it by the application.
    EXPECT_EQ(chis.windowIconText(), applicationTitle());
    EXPECT_FALSE(chis.windowIconText().isEmpty());
}

TEST(FixedFrame, ErrorBoxIsWideEnoughForItsTitle) {
    ModalDriver modals;
    struct Seen {
        int width = 0, roomForTitle = -1;
        QString title;
    } box;
    modals.then([&box](QWidget* shown) {
        box = {shown->width(), clientWidthForTitle(*shown), shown->windowTitle()};
        QTest::mouseClick(shown->findChild<QAbstractButton*>(), Qt::LeftButton);
    });
    showErrorBox("File not found");
    EXPECT_EQ(modals.pending(), 0U) << "no error box came";
    EXPECT_EQ(box.title, applicationTitle());
    if (toolkitDrawsTitleBars(QGuiApplication::platformName())) {
        EXPECT_GT(box.roomForTitle, 0);
        EXPECT_GE(box.width, box.roomForTitle) << "the title is cut";
    } else {
        EXPECT_EQ(box.roomForTitle, 0) << "the window manager draws the title bar";
    }
}

} // namespace
} // namespace vokarin::support
