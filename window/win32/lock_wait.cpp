#include "lock_wait.h"

#include <windows.h>

namespace vokarin::win32 {
namespace {

// More paint messages than the window has controls would mean one that
// never validates itself; the next call paints the rest.
constexpr int paintsAtOnce = 64;

} // namespace

void dropQueuedInput() {
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT) != 0) {
    }
}

void keepPaintedWhileWaiting() {
    dropQueuedInput();
    MSG message{};
    for (int paints = 0; paints < paintsAtOnce &&
                         ::PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE) != 0;
         ++paints) {
        ::DispatchMessageW(&message);
    }
}

} // namespace vokarin::win32
