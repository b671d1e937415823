#pragma once

#include "window/common/placement.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

class QScreen;
class QWidget;

namespace vokarin::window {

// The placement rules (window/common/placement.h) in Qt's types.
constexpr QPoint keptInside(QPoint designed, QSize frame, QRect available) {
    const window_rules::Point kept = window_rules::keptInside(
        {designed.x(), designed.y()}, {frame.width(), frame.height()},
        {available.x(), available.y(), available.width(), available.height()});
    return {kept.x, kept.y};
}

constexpr QPoint centredOn(QSize frame, QRect area) {
    const window_rules::Point centred = window_rules::centredOn(
        {frame.width(), frame.height()}, {area.x(), area.y(), area.width(), area.height()});
    return {centred.x, centred.y};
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
// the window, which may be after the window appeared. On X11 the first place
// is taken with the frame the manager says beforehand, where it offers to
// (x11_frame.h), so that the window is mapped where its frame goes. After the first move
// that was not this one's the window is left alone for good. The follower is
// the window's child and ends with it.
void placeWhenShown(QWidget* window, Placement placement);

} // namespace vokarin::window
