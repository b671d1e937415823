#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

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

// Moves a top-level window, whose frame the platform knows by now (it has
// been created, as when it is being shown), to its designed place kept inside
// the available area (without task bars and docks) of the screen there.
void placeOnScreen(QWidget* window, QPoint designed);

} // namespace vokarin::window
