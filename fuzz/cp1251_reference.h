#pragma once

#include <string>
#include <string_view>

namespace vokarin::fuzz {

// Windows Cyrillic bytes to UTF-8 through the C library's iconv, apart from
// the game's own table. The one byte the code page leaves unassigned, 0x98,
// is taken as U+0098, as the game documents.
std::string referenceDecodeCp1251(std::string_view bytes);

} // namespace vokarin::fuzz
