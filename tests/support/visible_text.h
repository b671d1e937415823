#pragma once

#include <string_view>

namespace vokarin::support {

// Whether UTF-8 text holds no control character: no C0 byte, no DEL, and no
// C1 control (U+0080..U+009F, encoded as C2 80..C2 9F).
inline bool holdsNoControlCharacter(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                return false;
            }
        }
    }
    return true;
}

} // namespace vokarin::support
