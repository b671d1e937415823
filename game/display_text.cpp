#include "display_text.h"

#include "utf8.h"

#include <cstdint>

namespace vokarin {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr std::string_view ellipsis = "\u2026";

// Takes one code point off the front of text; malformed UTF-8 is shown as
// the replacement character, one for each byte that could not be read.
char32_t takeCodePoint(std::string_view& text) {
    return takeUtf8(text).value_or(replacementCharacter);
}

// Characters that show nothing, or that move or reorder the text around
// them: controls, the soft hyphen, zero-width and direction marks, line and
// paragraph separators, the byte order mark, tags.
bool isHidden(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xAD || c == 0x061C || c == 0x180E ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB) ||
           (c >= 0xE0000 && c <= 0xE007F);
}

std::string hexDigits(char32_t c) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    std::string hex;
    for (int shift = 20; shift >= 0; shift -= 4) {
        const auto digit = static_cast<std::size_t>((c >> shift) & 0xF);
        if (!hex.empty() || digit != 0 || shift < 16) {
            hex += digits[digit];
        }
    }
    return hex;
}

// How many characters the shown form of c has: "<U+", at least four hex
// digits, ">" for a hidden one. Counted without building the text, since a
// binary line may hold millions of them.
std::size_t widthOf(char32_t c) {
    if (!isHidden(c)) {
        return 1;
    }
    const std::size_t digits = c > 0xFFFFF ? 6 : c > 0xFFFF ? 5 : 4;
    return digits + 4;
}

void appendShown(std::string& out, char32_t c) {
    if (isHidden(c)) {
        out += "<U+" + hexDigits(c) + ">";
    } else {
        appendUtf8(out, c);
    }
}

// True for the bytes that stand for themselves, one character each: the
// printable ASCII range, which long lines are mostly made of.
constexpr bool isPlainAscii(char byte) {
    return byte >= 0x20 && byte < 0x7F;
}

} // namespace

std::string displayMessage(std::string_view message) {
    std::size_t total = 0;
    for (std::string_view rest = message; !rest.empty();) {
        if (isPlainAscii(rest.front())) {
            ++total;
            rest.remove_prefix(1);
        } else {
            total += widthOf(takeCodePoint(rest));
        }
    }

    std::string shown;
    if (total <= maxDisplayLength) {
        for (std::string_view rest = message; !rest.empty();) {
            appendShown(shown, takeCodePoint(rest));
        }
        return shown;
    }

    // The beginning up to headRoom characters, the ellipsis, and the end in
    // the tailRoom characters left.
    const std::size_t headRoom = (maxDisplayLength - 1) / 2;
    const std::size_t tailRoom = maxDisplayLength - 1 - headRoom;
    std::size_t before = 0;
    bool inHead = true;
    for (std::string_view rest = message; !rest.empty();) {
        if (!inHead && total - before > tailRoom && isPlainAscii(rest.front())) {
            // Between the head and the tail: counted, not shown.
            ++before;
            rest.remove_prefix(1);
            continue;
        }
        const char32_t c = takeCodePoint(rest);
        const std::size_t width = widthOf(c);
        if (inHead && before + width > headRoom) {
            inHead = false;
            shown += ellipsis;
        }
        if (inHead || total - before <= tailRoom) {
            appendShown(shown, c);
        }
        before += width;
    }
    return shown;
}

} // namespace vokarin
