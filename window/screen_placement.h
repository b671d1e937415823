#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <functional>

class QScreen;
class QWidget;

namespace vokarin::window {

// Where a frame of the given size goes that was designed to stand with its
// top-left corner at designed: there, moved only as far as needed on each
// axis to lie wholly inside available. A frame larger than the area on an
// axis starts at the area's start on it, so its title bar stays reachable.
constexpr QPoint keptInside(QPoint designed, QSize frame, QRect available) {
    const auto onAxis = [](int wanted, int length, int start, int areaLength) {
        return std::max(start, std::min(wanted, start + areaLength - length));
    };
    return {onAxis(designed.x(), frame.width(), available.x(), available.width()),
            onAxis(designed.y(), frame.height(), available.y(), available.height())};
}

// The top-left corner of a frame of the given size centred on area (half a
// pixel left over goes to the right and the bottom).
constexpr QPoint centredOn(QSize frame, QRect area) {
    return {area.x() + (area.width() - frame.width()) / 2,
            area.y() + (area.height() - frame.height()) / 2};
}

// What a window's frame, last placed as placed, has done when it is now as
// now: nothing; grown or shrunk, as when the window manager frames the
// window some time after it was shown, so that it must be placed again; or
// moved at the same size, by the player or the window manager, after which
// it is left where it is.
enum class FrameChange { none, resized, moved };

constexpr FrameChange frameChange(QRect placed, QRect now) {
    if (now.size() != placed.size()) {
        return FrameChange::resized;
    }
    return now.topLeft() == placed.topLeft() ? FrameChange::none : FrameChange::moved;
}

// Where a window's frame goes, from the frame's size and the screen it is on.
using Placement = std::function<QPoint(QSize frame, const QScreen& screen)>;

// The designed place kept inside the screen's available area (without task
// bars and docks).
Placement designedPlace(QPoint designed);

// Centred on the screen, kept inside its available area.
Placement centredOnScreen();

// Places a top-level window when it is first shown, and again each time its
// frame changes size until it has been moved by anyone else: the window
// manager reports the frame (title bar and borders) only once it has framed
// the window, which may be after the window appeared. After the first move
// that was not this one's the window is left alone for good. The follower is
// the window's child and ends with it.
void placeWhenShown(QWidget* window, Placement placement);

} // namespace vokarin::window
