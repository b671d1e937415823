#include "integer_reference.h"

#include <limits>
#include <regex>
#include <string>

namespace vokarin::fuzz {
namespace {

// Spaces are taken off before the expressions run: a long run of them would
// otherwise make the matcher recurse once per character.
std::string_view withoutLeadingSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    return text;
}

} // namespace

std::optional<std::int32_t> referenceParse(std::string_view text) {
    static const std::regex decimal("([+-]?)0*([0-9]+)");
    static const std::regex hexadecimal("(?:\\$|0[xX]|[xX])([0-9A-Fa-f]{1,8})");

    const std::string rest(withoutLeadingSpaces(text));
    std::smatch parts;
    if (std::regex_match(rest, parts, hexadecimal)) {
        const unsigned long pattern = std::stoul(parts[1].str(), nullptr, 16);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern));
    }
    if (std::regex_match(rest, parts, decimal)) {
        const std::string digits = parts[2].str();
        // Leading zeros are gone, so more than ten digits is out of range.
        if (digits.size() > 10) {
            return std::nullopt;
        }
        const long long magnitude = std::stoll(digits);
        const long long value = parts[1].str() == "-" ? -magnitude : magnitude;
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(value);
    }
    return std::nullopt;
}

} // namespace vokarin::fuzz
