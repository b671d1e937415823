#pragma once

#include <string>
#include <string_view>

namespace vokarin {

// The counter files hold 8-bit text in the Windows Cyrillic code page; inside
// the program text is UTF-8. The mapping covers all 256 bytes (0x98, which the
// code page leaves unassigned, becomes U+0098), so decoding and encoding again
// gives back every byte of a file unchanged.
std::string decodeCp1251(std::string_view bytes);

// Characters the code page lacks, and malformed UTF-8, become '?'.
std::string encodeCp1251(std::string_view utf8);

} // namespace vokarin
