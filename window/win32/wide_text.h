#pragma once

#include <string>
#include <string_view>

namespace vokarin::win32 {

// UTF-8 to the wide text Windows takes, and back; malformed UTF-8 becomes
// U+FFFD.
std::wstring widen(std::string_view text);
std::string narrow(std::wstring_view text);

} // namespace vokarin::win32
