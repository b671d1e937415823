#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vokarin {

// Reads an integer the way every field and file of the game is read: leading
// spaces, then either an optional sign and decimal digits that fit 32 bits, or
// a hexadecimal 32-bit pattern introduced by "$", "x", "X", "0x" or "0X"
// (no sign, at most eight digits). Nothing may follow. Returns nothing on
// failure.
std::optional<std::int32_t> tryParseInteger(std::string_view text);

// As tryParseInteger, but a failure throws GameError with the message
// "'<text>' is not a valid integer value".
std::int32_t parseInteger(std::string_view text);

std::string invalidIntegerMessage(std::string_view text);

// Plain decimal digits with a leading "-" for negatives.
std::string formatInteger(std::int32_t value);

} // namespace vokarin
