#include "game_run.h"

#include "game/file_access.h"
#include "game_window.h"
#include "lock_wait.h"

#include <commctrl.h>
#include <objbase.h>
#include <windows.h>

namespace vokarin::win32 {

int runGame(RandomSource& random) {
    // The screen readers' names go through COM; the controls take the
    // system's current look (common controls 6, from the manifest).
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    // While a save waits for another program's lock, the window repaints
    // but takes no input.
    file_access::setLockWaitHook(keepPaintedWhileWaiting);
    int exitCode = 0;
    {
        GameWindow window(random);
        window.show();
        MSG message{};
        while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (!window.preTranslate(message)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        exitCode = static_cast<int>(message.wParam);
    }
    ::CoUninitialize();
    return exitCode;
}

} // namespace vokarin::win32
