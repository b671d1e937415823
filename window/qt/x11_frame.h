#pragma once

#include <QMargins>
#include <chrono>
#include <optional>

class QWidget;

namespace vokarin::window {

// The frame (title bar and borders) an X11 window manager has put round a
// top-level window, in the toolkit's logical pixels, as the manager reports
// it (_NET_FRAME_EXTENTS). Nothing where it reports none: another platform,
// no window manager, or a window not framed or estimated yet.
std::optional<QMargins> reportedFrame(const QWidget& window);

// The frame the X11 window manager will put round a window not yet mapped,
// asked of it (_NET_REQUEST_FRAME_EXTENTS) and waited for up to patience; or
// nothing where the manager does not offer the estimate, where there is
// none, or where none came in time. A manager may refuse a client's moves
// once the window is mapped (icewm keeps the client area, not the frame, on
// the work area), so the place the window is mapped at must be the frame's
// place already. Call before the window is first mapped (when its QWidget
// gets its first Show event); the window keeps the estimate as its
// reported frame until the manager frames it.
std::optional<QMargins> frameBeforeMapping(const QWidget& window,
                                           std::chrono::milliseconds patience);

} // namespace vokarin::window
