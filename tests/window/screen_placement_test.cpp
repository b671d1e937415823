// The window at its designed place, kept on screens too small for it there.
// The test runs on the default offscreen screen (where the place fits), on a
// 1024 x 600 one and at twice the density of a 1280 x 1024 one (where it does
// not), each with the frame margins the platform draws.

#include "window/screen_placement.h"
#include "window_fixture.h"

#include <QScreen>

namespace vokarin::testing {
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
    };
    for (const PlacementCase& row : table) {
        EXPECT_EQ(keptInside(designed, row.frame, row.available), row.expected) << row.what;
    }
}

using ScreenPlacementTest = WindowTest;

TEST_F(ScreenPlacementTest, WholeFrameIsOnTheScreenAtTheDesignedPlaceOrFlushWithTheEdge) {
    Tchis& chis = openPlaying();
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
} // namespace vokarin::testing
