#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace vokarin::support {

// Parts of the names a parameterised case is listed by. CTest runs a failing
// case again by that name, so it must be the same in every build and made of
// letters, digits and underscores only.

// Spells text as a name: letters and digits stay, common punctuation and
// blanks get a word ("Minus", "Dollar", "Space"...), any other byte becomes
// x and its two hexadecimal digits; the empty text is "Empty".
inline std::string spelledName(std::string_view text) {
    if (text.empty()) {
        return "Empty";
    }
    std::string name;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= 'a' && byte <= 'z')) {
            name += c;
            continue;
        }
        switch (c) {
        case '-':
            name += "Minus";
            break;
        case '+':
            name += "Plus";
            break;
        case '$':
            name += "Dollar";
            break;
        case ' ':
            name += "Space";
            break;
        case '.':
            name += "Dot";
            break;
        case ',':
            name += "Comma";
            break;
        case '\t':
            name += "Tab";
            break;
        case '\n':
            name += "Newline";
            break;
        case '\r':
            name += "Return";
            break;
        default: {
            char hex[4];
            std::snprintf(hex, sizeof hex, "x%02X", byte);
            name += hex;
        }
        }
    }
    return name;
}

// A number as a name: "Minus" before the digits of a negative one.
inline std::string numberName(std::int64_t n) {
    return n < 0 ? "Minus" + std::to_string(-static_cast<std::uint64_t>(n)) : std::to_string(n);
}

} // namespace vokarin::support
