#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vokarin::fuzz {

// The integer rules stated a second time, apart from the game's parser, for
// the fuzzer to hold it to: leading spaces; then an optional sign and decimal
// digits whose value fits a signed 32-bit integer, or "$", "x", "X", "0x" or
// "0X" and one to eight hexadecimal digits taken as a 32-bit pattern; nothing
// after; empty text fails. One pass over the text, no allocation, any length.
std::optional<std::int32_t> referenceParse(std::string_view text);

// The integer format stated a second time, digit by digit: "-" for a
// negative value, then the decimal digits of its magnitude with no leading
// zero ("0" for zero), nothing else.
std::string referenceFormat(std::int32_t value);

} // namespace vokarin::fuzz
