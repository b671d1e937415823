#pragma once

#include <cstdint>
#include <vector>

namespace vokarin::odds {

// The pay row index (into vokarin::payTable) of a losing spin.
inline constexpr int losingRow = -1;

// One group of equally handled draws of a spin: where the odds counter ends
// up, which pay row was hit and how likely that is.
struct Transition {
    std::int32_t spreadAfter;
    int row; // index into payTable, or losingRow
    double probability;
};

// A face draw and an offset that together show a winning number, whatever
// the counter (as long as the offset can be drawn at all).
struct WinningDraw {
    std::int32_t faceDraw;
    std::int32_t offset;
    int row;
};

// Every non-negative offset that turns a face into a winning number, found by
// asking the game's own spin arithmetic about each candidate. Sorted by offset.
const std::vector<WinningDraw>& winningDraws();

// How many offsets the draw can give when the counter, after its decrement,
// is t >= 0: t of them, or the single offset 0 when t is 0.
constexpr std::int64_t offsetCount(std::int32_t t) {
    return t >= 1 ? t : 1;
}

// The probability that a spin beginning with the counter at spreadBefore >= 1
// wins at all.
double winProbability(std::int32_t spreadBefore);

// All outcomes of one spin beginning with the counter at spreadBefore >= 1:
// one entry for every winning face-and-offset pair, settled through the
// game's spin function, and the losing draws grouped by where they leave the
// counter. Probabilities sum to one. Appends to `out` after clearing it.
void spinTransitions(std::int32_t spreadBefore, std::vector<Transition>& out);

} // namespace vokarin::odds
