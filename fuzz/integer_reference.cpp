/*
 * Parses and formats 32-bit integers in constexpr code, so the static assertions below run the
 * same functions at compile time that the two exported ones call at run time. Parsing skips
 * leading spaces, lets the prefix choose between the hexadecimal and the decimal reader, and
 * passes a refusal up as an empty optional. Formatting fills a fixed buffer that is copied into a
 * string only at the end. No state is kept between calls.
 */
#include "integer_reference.h"

#include <array>
#include <cstddef>
#include <string>

namespace vokarin::fuzz {
namespace {

constexpr std::optional<std::uint32_t> hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<std::uint32_t>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<std::uint32_t>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<std::uint32_t>(c - 'A' + 10);
    }
    return std::nullopt;
}

// One to eight hexadecimal digits, the whole text.
constexpr std::optional<std::int32_t> hexPattern(std::string_view digits) {
    // Eight digits of four bits fill the 32-bit pattern exactly, so the loop cannot lose high
    // bits. The limit counts digits, not value: nine digits are refused even if the first ones are
    // zeros.
    if (digits.empty() || digits.size() > 8) {
        return std::nullopt;
    }
    std::uint32_t pattern = 0;
    for (char c : digits) {
        const std::optional<std::uint32_t> digit = hexDigit(c);
        if (!digit) {
            return std::nullopt;
        }
        // For "aB": 0 * 16 + 10 = 10, then 10 * 16 + 11 = 171.
        pattern = pattern * 16 + *digit;
    }
    // Modular since C++20: patterns from 0x80000000 up are the negatives.
    return static_cast<std::int32_t>(pattern);
}

// An optional sign, then at least one decimal digit, the whole text.
constexpr std::optional<std::int32_t> signedDecimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    // Only one sign is taken off; a second one, as in "+-5", fails as a non-digit in the loop.
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    // The magnitude of the most negative value; nothing larger fits.
    constexpr std::int64_t limit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        magnitude = magnitude * 10 + (c - '0');
        // Checked after each digit, so the magnitude is at most 2^31 before the next
        // multiplication and the 64-bit value cannot overflow, however long the text.
        if (magnitude > limit) {
            return std::nullopt;
        }
    }
    // The loop lets 2147483648 through for the sake of -2147483648; without a minus it is one too
    // large.
    if (!negative && magnitude == limit) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

constexpr std::optional<std::int32_t> parse(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    // Tested before the decimal reader, which would stop at the "x". A sign before a prefix, as in
    // "-$1", matches neither test and is refused as decimal.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        return hexPattern(text.substr(2));
    }
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        return hexPattern(text.substr(1));
    }
    return signedDecimal(text);
}

// A formatted value: at most a sign and ten digits.
struct Formatted {
    std::array<char, 11> chars{};
    std::size_t size = 0;

    // The view points into this object and must not outlive it.
    [[nodiscard]] constexpr std::string_view text() const { return {chars.data(), size}; }
};

constexpr Formatted format(std::int32_t value) {
    // Widened before negating, since the magnitude of -2147483648 does not fit in 32 bits.
    std::int64_t magnitude = value < 0 ? -std::int64_t{value} : std::int64_t{value};
    std::array<char, 10> reversed{};
    std::size_t digits = 0;
    // The body runs once even for zero, which gives "0" its digit.
    do {
        reversed[digits++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    Formatted out;
    if (value < 0) {
        out.chars[out.size++] = '-';
    }
    // The digits were stored lowest first: -40 left '0', '4', and reading backwards gives "-40".
    while (digits > 0) {
        out.chars[out.size++] = reversed[--digits];
    }
    return out;
}

// The reference is checked on its own before it checks anything else.
static_assert(parse("  42") == 42);
static_assert(parse("+7") == 7 && parse("-0") == 0 && parse("007") == 7);
static_assert(parse("2147483647") == 2147483647);
static_assert(parse("-2147483648") == -2147483647 - 1);
static_assert(!parse("2147483648") && !parse("-2147483649") && !parse("99999999999"));
static_assert(parse("$ff") == 255 && parse("x10") == 16 && parse("0XaB") == 171);
static_assert(parse("0xFFFFFFFF") == -1 && parse("$80000000") == -2147483647 - 1);
static_assert(!parse("$123456789") && !parse("0x") && !parse("-$1") && !parse("0$1"));
static_assert(!parse("") && !parse("   ") && !parse("+") && !parse("1 ") && !parse("\t1"));
static_assert(!parse("12abc") && !parse("0x1g"));
static_assert(format(0).text() == "0" && format(7).text() == "7" && format(-40).text() == "-40");
static_assert(format(2147483647).text() == "2147483647");
static_assert(format(-2147483647 - 1).text() == "-2147483648");

} // namespace

std::optional<std::int32_t> referenceParse(std::string_view text) {
    return parse(text);
}

std::string referenceFormat(std::int32_t value) {
    // The string copies the characters while the temporary that holds them still exists.
    return std::string(format(value).text());
}

} // namespace vokarin::fuzz
