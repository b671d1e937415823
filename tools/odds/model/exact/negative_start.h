#pragma once

#include <cstdint>

namespace vokarin::odds {

// A counter of 0 or below, as "via.pb" may hold. The decrement makes it
// negative and the offset draw over a negative range ranges over the whole
// 32-bit range, so a win is a matter of hitting a handful of values in four
// thousand million. Read as unsigned 32-bit numbers, such counters are the
// counters just under 2^32: the far top of the same chain, from which the
// counter falls by one a spin (through the wrap from -2^31 to 2^31 - 1) until
// a smallest win resets it to 20 or it reaches the counters where wins are
// common again. They are transient: the long run does not depend on them,
// but a machine started there pays next to nothing for a very long time.
struct NegativeStart {
    double winProbability = 0;        // on the first spin, exactly
    double backToPlayProbability = 0; // the first spin's chance to leave a counter of 1 or more
    std::uint64_t spinsToWrap = 0;    // losing spins until the counter wraps to 2^31 - 1
    double approxSpinsToFirstWin = 0; // from the rate of wins along the fall
};

// The number of generator outputs u for which drawFrom(u, n) gives `value`.
std::uint64_t drawPreimages(std::uint32_t value, std::int32_t n);

// For a counter of 0 or below.
NegativeStart analyseNegativeStart(std::int32_t spread);

} // namespace vokarin::odds
