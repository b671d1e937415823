#pragma once

#include <cstdint>

// The machine counts in signed 32-bit integers that wrap around on overflow:
// a count past 2147483647 goes on from -2147483648, the same on every
// platform, so the counter files mean the same everywhere. Doing the sums in
// unsigned arithmetic keeps them free of undefined behaviour; the conversion
// back to signed is modular since C++20.
namespace vokarin {

constexpr std::int32_t wrappingAdd(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t wrappingSub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

} // namespace vokarin
