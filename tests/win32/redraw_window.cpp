// Repaints a top-level window and all its controls from scratch, as the
// system does when the window is uncovered: finds the window by its title
// (the argument), invalidates it whole, erasing, and paints it before it
// returns. Exit status 1 when no such window is there.
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        return 2;
    }
    const HWND window = ::FindWindowW(nullptr, argv[1]);
    if (window == nullptr) {
        return 1;
    }
    ::RedrawWindow(window, nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return 0;
}
