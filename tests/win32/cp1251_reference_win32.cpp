// The code page as Windows reads it (its own code page 1251), for the
// Windows build of the code-page reference.
#include "fuzz/cp1251_reference.h"

#include <cstdio>
#include <cstdlib>
#include <windows.h>

namespace vokarin::fuzz {

std::string systemCharacterCp1251(unsigned char byte) {
    const char in = static_cast<char>(byte);
    wchar_t wide[2] = {};
    const int wideCount = ::MultiByteToWideChar(1251, MB_ERR_INVALID_CHARS, &in, 1, wide, 2);
    char out[8] = {};
    const int outCount = wideCount > 0 ? ::WideCharToMultiByte(CP_UTF8, 0, wide, wideCount, out,
                                                               sizeof out, nullptr, nullptr)
                                       : 0;
    if (outCount <= 0) {
        std::fprintf(stderr, "code page 1251 has no character for byte 0x%02x\n", byte);
        std::abort();
    }
    return {out, static_cast<std::size_t>(outCount)};
}

} // namespace vokarin::fuzz
