/*
 * Converts text between Windows Cyrillic bytes and UTF-8. Decoding maps each byte to a code point
 * and appends its UTF-8 form; encoding takes one code point at a time and searches the same table
 * backwards for its byte. Both directions copy ASCII directly. The 256 byte values have distinct
 * code points, so a decoded byte can be encoded back to itself.
 */
#include "cp1251.h"

#include "utf8.h"

#include <array>
#include <cstdint>

namespace vokarin {
namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char32_t, 64> upperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

constexpr char32_t codePointOf(unsigned char byte) {
    if (byte < 0x80) {
        return byte;
    }
    if (byte < 0xC0) {
        return upperHalf[byte - 0x80];
    }
    // 0xC0 gives U+0410, and 0xFF, 63 further on, gives U+044F.
    return 0x0410 + (byte - 0xC0);
}

constexpr char notInCodePage = '?';

int byteFor(char32_t codePoint) {
    if (codePoint < 0x80) {
        return static_cast<int>(codePoint);
    }
    if (codePoint >= 0x0410 && codePoint <= 0x044F) {
        return static_cast<int>(0xC0 + (codePoint - 0x0410));
    }
    // The index gives the byte: U+20AC stands at index 8, so its byte is 0x88.
    for (std::size_t i = 0; i < upperHalf.size(); ++i) {
        if (upperHalf[i] == codePoint) {
            return static_cast<int>(0x80 + i);
        }
    }
    return notInCodePage;
}

} // namespace

std::string decodeCp1251(std::string_view bytes) {
    std::string out;
    // Only a starting size, as bytes from 0x80 up become longer in UTF-8.
    out.reserve(bytes.size());
    for (char byte : bytes) {
        if (static_cast<unsigned char>(byte) < 0x80) {
            out += byte;
        } else {
            appendUtf8(out, codePointOf(static_cast<unsigned char>(byte)));
        }
    }
    return out;
}

std::string encodeCp1251(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        if (static_cast<unsigned char>(utf8.front()) < 0x80) {
            // ASCII is the same byte in both.
            out += utf8.front();
            utf8.remove_prefix(1);
            continue;
        }
        // takeUtf8 has to shorten the view, or the loop would not end. When it yields no code
        // point, a question mark goes out, the same as for a character the code page lacks.
        const std::optional<char32_t> codePoint = takeUtf8(utf8);
        out += codePoint ? static_cast<char>(byteFor(*codePoint)) : notInCodePage;
    }
    return out;
}

} // namespace vokarin
