#include "cp1251_reference.h"

#include <array>

namespace vokarin::fuzz {
namespace {

std::array<std::string, 256> buildTable() {
    std::array<std::string, 256> table;
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = byte == 0x98 ? std::string("\xc2\x98")
                                   : systemCharacterCp1251(static_cast<unsigned char>(byte));
    }
    return table;
}

} // namespace

std::string referenceDecodeCp1251(std::string_view bytes) {
    static const std::array<std::string, 256> table = buildTable();
    // No character of the code page takes more than three bytes of UTF-8.
    std::string text;
    text.reserve(3 * bytes.size());
    for (char byte : bytes) {
        // Without the cast, bytes from 0x80 up would be negative indexes where char is signed.
        const std::string& character = table[static_cast<unsigned char>(byte)];
        text.append(character.data(), character.size());
    }
    return text;
}

} // namespace vokarin::fuzz
