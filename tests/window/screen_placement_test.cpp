// The window at its designed place, kept on screens too small for it there.
// The test runs on the default offscreen screen (where the place fits), on
// 1024 x 600 and 640 x 480 ones and at twice the density of a 1280 x 1024 one
// (where it does not), each with the frame margins the platform draws.

#include "window/qt/screen_placement.h"
#include "window_fixture.h"

#include <QGuiApplication>
#include <QList>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace vokarin::support {
namespace {

using window::keptInside;

constexpr QPoint designed{369, 286};

struct PlacementCase {
    const char* what;
    QSize frame;
    QRect available;
    QPoint expected;
};

TEST(ScreenPlacementRule, KeepsTheFrameInsideMovingItOnlyAsFarAsNeeded) {
    const PlacementCase table[] = {
        {"fits where designed", {309, 349}, {0, 0, 1280, 1024}, designed},
        {"fits exactly", {309, 349}, {0, 0, 678, 635}, designed},
        {"too low by a task bar", {309, 349}, {0, 0, 1024, 560}, {369, 211}},
        {"too far right", {309, 349}, {0, 0, 640, 1024}, {331, 286}},
        {"both, twice the density", {307, 347}, {0, 0, 640, 512}, {333, 165}},
        {"taller than the screen", {309, 349}, {0, 0, 800, 300}, {369, 0}},
        {"area below a top panel", {309, 349}, {0, 400, 1280, 624}, {369, 400}},
        {"second screen to the left", {309, 349}, {-1280, 0, 1280, 1024}, {-309, 286}},
        // A window manager's frame: 4-pixel borders and a 24-pixel title bar.
        {"640 x 480", {313, 373}, {0, 0, 640, 480}, {327, 107}},
        {"640 x 480 above a panel", {313, 373}, {0, 0, 640, 456}, {327, 83}},
        {"1024 x 600 above a panel", {313, 373}, {0, 0, 1024, 576}, {369, 203}},
        {"1024 x 600 at scale 2: taller than the area", {313, 373}, {0, 0, 512, 276}, {199, 0}},
        {"1280 x 1024 at scale 2", {313, 373}, {0, 0, 640, 512}, {327, 139}},
        {"wider and taller than the area", {313, 373}, {0, 30, 300, 276}, {0, 30}},
    };
    for (const PlacementCase& row : table) {
        EXPECT_EQ(keptInside(designed, row.frame, row.available), row.expected) << row.what;
    }
}

TEST(ScreenPlacementRule, CentresAFrameAndTellsAFrameReframedFromOneMovedAway) {
    EXPECT_EQ(window::centredOn({313, 150}, {0, 0, 1024, 600}), QPoint(355, 225));
    EXPECT_EQ(window::centredOn({313, 150}, {-1280, 100, 1280, 1024}), QPoint(-797, 537));

    using window::FrameChange;
    const QRect placed{369, 286, 305, 345};
    const struct {
        const char* what;
        QRect now;
        FrameChange expected;
    } table[] = {
        {"as placed", placed, FrameChange::none},
        {"framed in place", {369, 286, 313, 373}, FrameChange::resized},
        {"framed around the client area", {365, 262, 313, 373}, FrameChange::resized},
        {"moved", {100, 50, 305, 345}, FrameChange::moved},
    };
    for (const auto& row : table) {
        EXPECT_EQ(window::frameChange(placed, row.now), row.expected) << row.what;
    }
}

// A window whose frame grows after it has been shown, as when the window
// manager frames it a moment later: it is placed again for the frame it now
// has, until the player moves it; then it stays where the player put it.
TEST(ScreenPlacementFollower, PlacesAFrameThatGrowsAfterShowingUntilThePlayerMovesIt) {
    QWidget window;
    window.setFixedSize(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect available = window.screen()->availableGeometry();
    window.hide();

    const QPoint designed = available.bottomRight() - QPoint(150, 150);
    window::placeWhenShown(&window, window::designedPlace(designed));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frameGeometry().topLeft(), designed) << "fits where designed";

    window.setFixedSize(300, 250);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window.frameGeometry().bottomRight() == available.bottomRight(); }, 2000))
        << "placed again, flush with the corner; now at "
        << ::testing::PrintToString(window.frameGeometry());

    const QPoint playersPlace = available.topLeft() + QPoint(20, 30);
    window.move(playersPlace);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return window.frameGeometry().topLeft() == playersPlace; }, 2000));
    window.setFixedSize(350, 300);
    QTest::qWait(50);
    EXPECT_EQ(window.frameGeometry().topLeft(), playersPlace) << "left where the player put it";
}

// The sizes a widget has been given, as its resize events said them.
class SizesSeen final : public QObject {
public:
    explicit SizesSeen(QWidget& widget) { widget.installEventFilter(this); }
    [[nodiscard]] bool saw(QSize size) const { return sizes_.contains(size); }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            sizes_.append(static_cast<QResizeEvent*>(event)->size());
        }
        return false;
    }

private:
    QList<QSize> sizes_;
};

// While a window manager frames a window on a busy machine, the toolkit may
// report a window of fixed size, for one event, as large as the screen. The
// window is placed for the size it keeps, not for that one: placed for the
// screen's size it would go to the screen's corner.
TEST(ScreenPlacementFollower, PlacesAFixedSizeWindowByItsSizeWhenReportedAsLargeAsTheScreen) {
    if (QGuiApplication::platformName() != u"offscreen") {
        // Wayland's, for one, keeps a window's size within its limits.
        GTEST_SKIP() << "only the offscreen platform reports any size it is given";
    }
    QWidget window;
    const QSize fixed(200, 120);
    window.setFixedSize(fixed);
    window::placeWhenShown(&window, window::centredOnScreen());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QScreen& screen = *window.screen();
    const auto centred = [&] {
        return window.frameGeometry().topLeft() ==
               window::centredOn(window.frameGeometry().size(), screen.geometry());
    };
    ASSERT_TRUE(centred()) << ::testing::PrintToString(window.frameGeometry());
    ASSERT_GT(window.frameGeometry().width(), window.width()) << "the platform draws no frame";

    // As the platform reports it, past the widget's own size limits.
    const SizesSeen seen(window);
    const QSize reported = screen.geometry().size();
    window.windowHandle()->resize(reported);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return seen.saw(reported) && window.size() == fixed && centred(); }, 30000))
        << (seen.saw(reported) ? "" : "never reported as large as the screen; ") << "now at "
        << ::testing::PrintToString(window.frameGeometry());
}

using ScreenPlacementTest = WindowTest;

TEST_F(ScreenPlacementTest, WholeFrameIsOnTheScreenAtTheDesignedPlaceOrFlushWithTheEdge) {
    GameWindow& chis = openPlaying();
    const QRect frame = chis.frameGeometry();
    const QRect available = chis.screen()->availableGeometry();
    ASSERT_GT(frame.width(), chis.width()) << "the platform draws no frame";
    EXPECT_TRUE(available.contains(frame))
        << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
        << frame.height() << " on " << available.width() << "x" << available.height();

    // On each axis the designed place, unless the frame would stick out there.
    if (designed.x() + frame.width() <= available.x() + available.width()) {
        EXPECT_EQ(frame.x(), designed.x());
    } else {
        EXPECT_EQ(frame.right(), available.right());
    }
    if (designed.y() + frame.height() <= available.y() + available.height()) {
        EXPECT_EQ(frame.y(), designed.y());
    } else {
        EXPECT_EQ(frame.bottom(), available.bottom());
    }
}

} // namespace
} // namespace vokarin::support
