#pragma once

#include "pay_table.h"
#include "random_draw.h"
#include "wrapping.h"

#include <cstdint>

namespace vokarin {

// Everything one spin decides, apart from the coins and the takings it moves.
struct SpinOutcome {
    std::int32_t face;        // the face value drawn
    std::int32_t shown;       // face plus offset
    std::int32_t spreadAfter; // the odds counter once the spin is over
    const PayRow* win;        // the pay row, or nullptr for a losing spin
};

// The arithmetic of a spin from the face draw d (0..9) and the offset draw:
// the shown number, the prize and the new odds counter. spreadBefore is the
// counter as the spin began, before its decrement.
constexpr SpinOutcome settleSpin(std::int32_t spreadBefore, std::int32_t faceDraw,
                                 std::int32_t offset) {
    const std::int32_t face = faceTable[static_cast<std::size_t>(faceDraw)];
    const std::int32_t shown = wrappingAdd(face, offset);
    std::int32_t spread = wrappingSub(spreadBefore, 1);
    const PayRow* win = findPayRow(shown);
    if (win != nullptr) {
        spread = win->resetsSpread ? win->spreadSetTo : wrappingAdd(spread, win->spreadRaise);
    }
    // A counter that reached exactly zero would make the next spin a certain
    // win twice over; it is lifted to one. Negative counters stay.
    if (spread == 0) {
        spread = 1;
    }
    return {face, shown, spread, win};
}

// The player's coins after a spin: the coin paid in, plus the prize of a
// winning spin; like every count of the machine, wrapping around 32 bits.
constexpr std::int32_t settleCoins(std::int32_t coinsBefore, const PayRow* win) {
    const std::int32_t paidIn = wrappingSub(coinsBefore, 1);
    return win != nullptr ? wrappingAdd(paidIn, win->coinsWon) : paidIn;
}

// Whether the player may spin: only with at least one coin, so the coins
// never go below 0 and the takings count only coins paid in.
constexpr bool canSpin(std::int32_t coins) {
    return coins >= 1;
}

// One spin from the generator's two outputs: the face draw takes the first,
// the offset draw the second, drawn over the counter after its decrement.
constexpr SpinOutcome spinFromOutputs(std::int32_t spreadBefore, std::uint32_t faceOutput,
                                      std::uint32_t offsetOutput) {
    const std::int32_t faceDraw = drawFrom(faceOutput, static_cast<std::int32_t>(faceTable.size()));
    const std::int32_t offset = drawFrom(offsetOutput, wrappingSub(spreadBefore, 1));
    return settleSpin(spreadBefore, faceDraw, offset);
}

// One spin drawn from a source of generator outputs, in the game's order:
// the face draw takes the next output, the offset draw the one after it.
// nextOutput() returns a std::uint32_t; it is called exactly twice.
template <typename NextOutput>
constexpr SpinOutcome drawSpin(std::int32_t spreadBefore, NextOutput&& nextOutput) {
    const std::uint32_t faceOutput = nextOutput();
    const std::uint32_t offsetOutput = nextOutput();
    return spinFromOutputs(spreadBefore, faceOutput, offsetOutput);
}

} // namespace vokarin
