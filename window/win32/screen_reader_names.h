#pragma once

#include <string_view>
#include <windows.h>

namespace vokarin::win32 {

// Gives a control a name (and a description) of its own for screen
// readers, through the system's accessibility property service, in place of
// the one they would make up from its text. Needs COM on this thread; where
// the service is missing the control keeps the name it had.
void nameForScreenReaders(HWND control, std::string_view name, std::string_view description = {});

// Tells screen readers that a status control's text changed, so that they
// speak the new text.
void announceTextChange(HWND control);

} // namespace vokarin::win32
