/*
 * Converts between UTF-8 bytes and code points, one at a time. Decoding sizes the sequence from
 * its lead byte, gathers six bits from each following byte and checks the range last; encoding
 * picks the length from the value.
 */
#include "utf8.h"

namespace vokarin {

std::optional<char32_t> takeUtf8(std::string_view& text) {
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80) {
        // ASCII, what long lines are mostly made of, without the checks below.
        text.remove_prefix(1);
        return lead;
    }
    std::size_t length = 1;
    char32_t value = lead;
    // The least value that needs this length; anything below it is overlong, as E0 80 80 would
    // give 0 where three bytes start at 0x800.
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else if (lead >= 0x80) {
        // Stray continuation bytes (80 to BF), C0 and C1, which could only begin overlong forms,
        // and F5 upwards, which would pass 0x10FFFF.
        text.remove_prefix(1);
        return std::nullopt;
    }
    if (text.size() < length) {
        text.remove_prefix(1);
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            text.remove_prefix(1);
            return std::nullopt;
        }
        // For D0 A2 the lead leaves 0x10, and 0x10 << 6 | 0x22 is 0x422.
        value = value << 6 | (next & 0x3F);
    }
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        text.remove_prefix(1);
        return std::nullopt;
    }
    text.remove_prefix(length);
    return value;
}

// The reverse split: 0x422 gives 0xC0 | 0x10 = D0, then 0x80 | 0x22 = A2.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace vokarin
