#pragma once

#include <string>
#include <string_view>

namespace vokarin::fuzz {

// Windows Cyrillic bytes to UTF-8 as the system reads them (the C library's
// iconv, or Windows' own code page 1251), apart from the game's own table.
// The one byte the code page leaves unassigned, 0x98, is taken as U+0098,
// as the game documents.
std::string referenceDecodeCp1251(std::string_view bytes);

// One assigned byte of the code page in UTF-8, as the system reads it; each
// system's build gives its own. Ends the program where the system has no
// character for it, since no check can go on without its reference.
std::string systemCharacterCp1251(unsigned char byte);

} // namespace vokarin::fuzz
