/*
 * Turns text into 32-bit integers and back. tryParseInteger drops leading spaces and picks the
 * hexadecimal or the decimal reader by prefix; both report failure as an empty optional.
 * parseInteger turns that into a GameError quoting the text as it was given, spaces included.
 */
#include "integer_text.h"

#include "game_error.h"

#include <charconv>

namespace vokarin {
namespace {

constexpr std::size_t maxHexDigits = 8;

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The digits after a hex prefix, read as an unsigned 32-bit pattern.
std::optional<std::int32_t> parseHexDigits(std::string_view digits) {
    // Eight digits fill the 32 bits exactly, so the shift below loses nothing. Leading zeros
    // count, so "$000000001" is refused.
    if (digits.empty() || digits.size() > maxHexDigits) {
        return std::nullopt;
    }
    std::uint32_t pattern = 0;
    for (char c : digits) {
        const int value = hexDigitValue(c);
        if (value < 0) {
            return std::nullopt;
        }
        // For "1F": 1, then 16 | 15 = 31.
        pattern = pattern << 4 | static_cast<std::uint32_t>(value);
    }
    // Patterns from 80000000 up come out negative: "$FFFFFFFF" is -1.
    return static_cast<std::int32_t>(pattern);
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<std::int32_t> parseDecimal(std::string_view text) {
    // from_chars takes "-" but not "+", and would stop at the first
    // non-digit; check the whole shape first so nothing else slips in.
    const bool negative = !text.empty() && text.front() == '-';
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    for (char c : digits) {
        if (!isDecimalDigit(c)) {
            return std::nullopt;
        }
    }
    // The minus stays in because -2147483648 fits while its digits alone would overflow.
    const std::string_view number = negative ? text : digits;
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // With the shape already checked, what fails here is the range, as for 2147483648.
    if (error != std::errc{} || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::int32_t> tryParseInteger(std::string_view text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        return std::nullopt;
    }
    text.remove_prefix(start);

    if (text.starts_with("0x") || text.starts_with("0X")) {
        return parseHexDigits(text.substr(2));
    }
    // front() is valid here: the search above found a character other than a space. A sign before
    // a prefix, as in "-$10", falls through to parseDecimal, which rejects the "$".
    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X') {
        return parseHexDigits(text.substr(1));
    }
    return parseDecimal(text);
}

std::string invalidIntegerMessage(std::string_view text) {
    std::string message = "'";
    message += text;
    message += "' is not a valid integer value";
    return message;
}

std::int32_t parseInteger(std::string_view text) {
    if (const auto value = tryParseInteger(text)) {
        return *value;
    }
    throw GameError(invalidIntegerMessage(text));
}

std::string formatInteger(std::int32_t value) {
    return std::to_string(value);
}

} // namespace vokarin
