#pragma once

// A run of spins booked in one go, written once for the plain loop's
// 64-bit counts and the lanes' 32-bit ones.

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

// Books a run of `length` >= 1 spins of which all but possibly the last
// lost: the counter began the run at `spreadAtStart` and fell by one a
// spin, the coins began it at `coinsAtStart` and fell by one a spin (as the
// game wraps them), `win` is the last spin's pay row or nullptr, and
// `spinsBefore` spins came before the run. Adds the counters the run began
// its spins with to `spreadSteps` (a difference array: cell k for a counter
// of k + 1, the last cell for every counter outside 1..spreadCells - 1);
// sets `spinsToNoCoins`, while it is 0, to the spin (counted from the
// first before the run) at which the coins reach exactly 0, if they do in
// the run. Returns the coins after the run.
template <class Cell>
[[gnu::always_inline]] inline std::int32_t
bookRunOf(std::int32_t spreadAtStart, std::uint64_t length, const PayRow* win,
          std::int32_t coinsAtStart, std::uint64_t spinsBefore, std::uint64_t& spinsToNoCoins,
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

    // They reach 0 on a losing spin k of the run when k is the coins at its
    // start (modulo 2^32), or on its last spin after the prize.
    const std::int32_t coins =
        settleCoins(wrappingSub(coinsAtStart,
                                static_cast<std::int32_t>(static_cast<std::uint32_t>(length - 1))),
                    win);
    if (spinsToNoCoins == 0) {
        const std::uint64_t k =
            coinsAtStart == 0 ? (1ULL << 32) : static_cast<std::uint32_t>(coinsAtStart);
        if (k < length) {
            spinsToNoCoins = spinsBefore + k;
        } else if (coins == 0) {
            spinsToNoCoins = spinsBefore + length;
        }
    }
    return coins;
}

} // namespace
} // namespace vokarin::odds
