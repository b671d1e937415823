#pragma once

#include "game/random_draw.h"
#include "tools/odds/model/limits.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vokarin::odds {

// The replication whose seed (replicationSeed of the run's seed) the draw
// checks draw with: a number of their own, beyond the simulation's 240
// replications, so the checks see a stream of the same run that the
// simulation's spins do not.
inline constexpr unsigned drawCheckReplication = 0xC4EC;

// Every check passes when its statistic stays inside the range a sound
// generator keeps to with this probability.
inline constexpr double drawCheckConfidence = 0.99;

// One statistical check of the generator's draws, at drawCheckConfidence.
struct DrawCheck {
    // What is checked: the counts of the face draw or of the offset draw
    // over `cells` values (chi-square), or a z statistic of the face draws'
    // runs above and below the middle, or of the lag-one correlation of
    // successive face draws or of successive outputs.
    enum class Kind { faceDraw, offsetDraw, runs, faceSerialCorrelation, outputSerialCorrelation };
    enum class Statistic { chiSquare, z };

    Kind kind = Kind::faceDraw;
    std::int32_t cells = 0; // faceDraw, offsetDraw: the values drawn from
    double statistic = 0;
    double degrees = 0;  // for chi-square
    double critical = 0; // chi-square: upper limit; z: limit on |z|
    double pValue = 0;
    bool passed = false;

    [[nodiscard]] Statistic statisticKind() const {
        return kind == Kind::faceDraw || kind == Kind::offsetDraw ? Statistic::chiSquare
                                                                  : Statistic::z;
    }
    // "chi-square" or "z".
    [[nodiscard]] std::string statisticName() const;
    // The check in English words, such as "offset draw over 19".
    [[nodiscard]] std::string name() const;
};

// Draws `spins` spins' worth of outputs from `source` the way the game does
// (the face draw from one output, the offset draw from the next) and checks:
// chi-square on the face draw and on the offset draw over several ranges, a
// runs test above and below the middle on the face draws, and the serial
// correlation of successive face draws and of successive outputs.
std::vector<DrawCheck> checkDraws(RandomSource& source, std::uint64_t spins);

// The same checks on the game's generator seeded with `seed`: the result of
// checkDraws(Mt19937Source(seed), spins), drawn from the block generator.
std::vector<DrawCheck> checkDraws(std::uint32_t seed, std::uint64_t spins);

// The offset ranges checked: a spin's counter after its decrement.
inline constexpr std::int32_t checkedOffsetRanges[] = {2, 19, 30, 111, 778};

} // namespace vokarin::odds
