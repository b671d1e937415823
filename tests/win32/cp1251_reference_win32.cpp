// The reference reading of Windows Cyrillic for the Windows build: the
// system's own code page 1251, apart from the game's table.
#include "fuzz/cp1251_reference.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <windows.h>

namespace vokarin::fuzz {
namespace {

std::array<std::string, 256> buildTable() {
    std::array<std::string, 256> table;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == 0x98) {
            table[byte] = "\xc2\x98";
            continue;
        }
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
        table[byte].assign(out, static_cast<std::size_t>(outCount));
    }
    return table;
}

} // namespace

std::string referenceDecodeCp1251(std::string_view bytes) {
    static const std::array<std::string, 256> table = buildTable();
    std::string text;
    text.reserve(3 * bytes.size());
    for (char byte : bytes) {
        const std::string& character = table[static_cast<unsigned char>(byte)];
        text.append(character.data(), character.size());
    }
    return text;
}

} // namespace vokarin::fuzz
