#pragma once

namespace vokarin::win32 {

// What the window does while a save waits for another program's lock (the
// game's lock-wait hook): the windows repaint, and the clicks and keys made
// meanwhile are dropped, so that none of them runs a handler later.
void keepPaintedWhileWaiting();

// Drops the mouse and keyboard input queued for this thread's windows.
void dropQueuedInput();

} // namespace vokarin::win32
