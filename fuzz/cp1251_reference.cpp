/*
 * Decodes bytes to UTF-8 by table lookup, with the table filled from iconv. The first call to the
 * decoder builds it, one converted string per byte value, and later calls only append entries. A
 * failure while building aborts the process, so no caller sees a partial table.
 */
#include "cp1251_reference.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>

namespace vokarin::fuzz {
namespace {

std::array<std::string, 256> buildTable() {
    iconv_t converter = ::iconv_open("UTF-8", "CP1251");
    // iconv_open reports a failure as (iconv_t)-1.
    if (converter == reinterpret_cast<iconv_t>(-1)) { // NOLINT(performance-no-int-to-ptr)
        std::perror("iconv_open CP1251");
        std::abort();
    }
    std::array<std::string, 256> table;
    for (int byte = 0; byte < 256; ++byte) {
        // Filled in before iconv is asked, because a refusal there aborts.
        if (byte == 0x98) {
            table[byte] = "\xc2\x98";
            continue;
        }
        char in = static_cast<char>(byte);
        char out[8];
        char* inPtr = &in;
        char* outPtr = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        if (::iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) ==
            static_cast<std::size_t>(-1)) {
            std::fprintf(stderr, "iconv has no character for byte 0x%02x\n", byte);
            std::abort();
        }
        // iconv has moved outPtr past what it wrote, so the range holds the whole character; byte
        // 0xC0 gives D0 90.
        table[byte].assign(out, outPtr);
    }
    ::iconv_close(converter);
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
