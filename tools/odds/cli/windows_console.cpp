/*
 * Switches the console's output to UTF-8, keeping the old code page for the destructor only when
 * the switch succeeded.
 */
#include "tools/odds/cli/windows_console.h"

#include <windows.h>

namespace vokarin::odds {

Utf8Console::Utf8Console() {
    const UINT current = GetConsoleOutputCP();
    if (current != 0 && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8) != 0) {
        previous_ = current;
    }
}

Utf8Console::~Utf8Console() {
    if (previous_ != 0) {
        SetConsoleOutputCP(previous_);
    }
}

} // namespace vokarin::odds
