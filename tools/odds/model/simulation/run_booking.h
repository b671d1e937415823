#pragma once

// A run of spins booked in one go, written once for the plain loop's
// 64-bit counts and the lanes' 32-bit ones. The lanes book a run at every
// win, in a loop tight enough that a few instructions more a win show:
// what only the first coins-out needs stays for the caller to skip.

#include "game/pay_table.h"
#include "game/spin_outcome.h"
#include "game/wrapping.h"
#include "tools/odds/model/simulation/spin_tally.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace vokarin::odds {
// Internal linkage: the lanes' files are each built for their own
// instruction set, and the linker must not take one file's copy for
// another's.
namespace {

// The coins after a run of `length` >= 1 spins begun with `coinsAtStart`:
// one paid in a spin, as the game wraps them, and the last spin's prize
// (`win`, nullptr for a loss).
[[gnu::always_inline]] inline std::int32_t coinsAfterRun(std::int32_t coinsAtStart,
                                                         std::uint64_t length, const PayRow* win) {
    return settleCoins(wrappingSub(coinsAtStart, static_cast<std::int32_t>(
                                                     static_cast<std::uint32_t>(length - 1))),
                       win);
}

// The spin of that run (1 to length) after which the coins are exactly 0
// for the first time in it, or 0 if they never are: a losing spin k when k
// is the coins at the start (modulo 2^32), or the last spin after its prize.
[[gnu::always_inline]] inline std::uint64_t spinOfNoCoins(std::int32_t coinsAtStart,
                                                          std::uint64_t length, const PayRow* win) {
    const std::uint64_t k =
        coinsAtStart == 0 ? (1ULL << 32) : static_cast<std::uint32_t>(coinsAtStart);
    if (k < length) {
        return k;
    }
    return coinsAfterRun(coinsAtStart, length, win) == 0 ? length : 0;
}

// Adds a run of `length` >= 1 spins, begun with the counter at
// `spreadAtStart` and falling by one a spin, to the counter histogram kept
// as steps (a difference array: cell k for spins begun with a counter of
// k + 1, the last cell for every counter outside 1..spreadCells - 1).
template <class Cell>
[[gnu::always_inline]] inline void
bookRunSpreads(std::int32_t spreadAtStart, std::uint64_t length,
               std::array<Cell, SpinTally::spreadCells + 1>& spreadSteps) {
    // The counter as a spin begins, as the key counter - 1 read unsigned:
    // along a run of losses the key falls by one a spin and never passes
    // below 0 (a spin begun at 1 or 2 always wins). Cell min(key, last)
    // counts it.
    constexpr std::uint64_t last = SpinTally::spreadCells - 1;
    const std::uint64_t high = static_cast<std::uint32_t>(spreadAtStart - 1U);
    const std::uint64_t low = high - (length - 1);
    if (low < last) {
        const std::uint64_t top = std::min(high, last - 1);
        spreadSteps[low] += 1;
        spreadSteps[top + 1] -= 1;
    }
    if (high >= last) [[unlikely]] {
        const auto inLast = static_cast<Cell>(high - std::max(low, last) + 1);
        spreadSteps[last] += inLast;
        spreadSteps[last + 1] -= inLast;
    }
}

} // namespace
} // namespace vokarin::odds
