#pragma once

// The arithmetic of std::mt19937 on one word or on a vector of words (GCC's
// vector extension, where every operator works lane by lane and a scalar
// operand is spread over all lanes): the block generator twists several
// words of one stream at once, the simulator's lanes one word of several
// streams.

#include "tools/odds/model/simulation/mt19937_block.h"

#include <cstddef>
#include <cstdint>

namespace vokarin::odds::mt19937 {

// The parameters of std::mt19937.
inline constexpr std::size_t n = Mt19937Block::blockSize;
inline constexpr std::size_t m = 397;
inline constexpr std::uint32_t matrixA = 0x9908b0dfU;
inline constexpr std::uint32_t upperMask = 0x80000000U;
inline constexpr std::uint32_t lowerMask = 0x7fffffffU;
inline constexpr std::uint32_t initMultiplier = 1812433253U;

// The new value of a word from its old value, the word after it and the
// word m places on (old or new, as the twist's order gives it).
template <class Word>
[[gnu::always_inline]] inline Word twisted(Word word, Word nextWord, Word farWord) {
    const Word y = (word & upperMask) | (nextWord & lowerMask);
    const Word oddMask = -(y & 1U); // all ones where y is odd
    return farWord ^ (y >> 1) ^ (oddMask & matrixA);
}

template <class Word> [[gnu::always_inline]] inline Word tempered(Word y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
}

} // namespace vokarin::odds::mt19937
