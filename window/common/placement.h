#pragma once

#include "window/common/design.h"

#include <algorithm>

// Where a window's frame goes on the screen, the same on every system.
namespace vokarin::window_rules {

using window_design::Point;
using window_design::Rect;
using window_design::Size;

// Where a frame of the given size goes that was designed to stand with its
// top-left corner at designed: there, moved only as far as needed on each
// axis to lie wholly inside available (the work area, without task bars and
// docks). A frame larger than the area on an axis starts at the area's start
// on it, so its title bar is on the screen and reachable.
constexpr Point keptInside(Point designed, Size frame, Rect available) {
    const auto onAxis = [](int wanted, int length, int start, int areaLength) {
        return std::max(start, std::min(wanted, start + areaLength - length));
    };
    return {onAxis(designed.x, frame.width, available.left, available.width),
            onAxis(designed.y, frame.height, available.top, available.height)};
}

// The top-left corner of a frame of the given size centred on area (half a
// pixel left over goes to the right and the bottom).
constexpr Point centredOn(Size frame, Rect area) {
    return {area.left + (area.width - frame.width) / 2,
            area.top + (area.height - frame.height) / 2};
}

} // namespace vokarin::window_rules
