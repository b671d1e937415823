#pragma once

// The lanes kernel written once over a vector of 32-bit words (GCC's
// vector extension); each lane_spins_<isa>.cpp instantiates it with the
// width its instructions hold.

#include "game/spin_outcome.h"
#include "tools/odds/model/simulation/block_spins.h"
#include "tools/odds/model/simulation/lane_spins.h"
#include "tools/odds/model/simulation/mt19937_words.h"

#include <algorithm>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace vokarin::odds {

// The lanes kernel for each instruction set, in lane_spins_<isa>.cpp (x86
// only); call one only where laneKernelSupported says so.
void playLanesSse2(const LaneRun& run);
void playLanesAvx2(const LaneRun& run);
void playLanesAvx512(const LaneRun& run);

} // namespace vokarin::odds

namespace vokarin::odds::lanes {

// `lanes` streams of std::mt19937 interleaved word by word: word k of
// stream j at [k * lanes + j], so one vector holds word k of every stream
// and the twist runs on all of them at once, in the generator's own order.
template <class Word, std::size_t lanes> struct Streams {
    alignas(64) std::array<std::uint32_t, mt19937::n * lanes> state;
    alignas(64) std::array<std::uint32_t, mt19937::n * lanes> outputs;

    explicit Streams(const std::uint32_t* seeds, unsigned count) {
        for (std::size_t j = 0; j < lanes; ++j) {
            std::uint32_t word = j < count ? seeds[j] : 0;
            state[j] = word;
            for (std::size_t k = 1; k < mt19937::n; ++k) {
                word =
                    mt19937::initMultiplier * (word ^ (word >> 30)) + static_cast<std::uint32_t>(k);
                state[k * lanes + j] = word;
            }
        }
    }

    [[nodiscard]] Word load(std::size_t k) const {
        Word w;
        std::memcpy(&w, state.data() + k * lanes, sizeof w);
        return w;
    }
    void store(std::size_t k, Word w) { std::memcpy(state.data() + k * lanes, &w, sizeof w); }

    // The next 624 outputs of every stream into `outputs`.
    void refill() {
        using namespace mt19937;
        for (std::size_t k = 0; k < n - m; ++k) {
            store(k, twisted(load(k), load(k + 1), load(k + m)));
        }
        for (std::size_t k = n - m; k < n - 1; ++k) {
            store(k, twisted(load(k), load(k + 1), load(k - (n - m))));
        }
        store(n - 1, twisted(load(n - 1), load(0), load(m - 1)));
        for (std::size_t k = 0; k < n; ++k) {
            const Word t = tempered(load(k));
            std::memcpy(outputs.data() + k * lanes, &t, sizeof t);
        }
    }
};

// One lane's side of the run: where its present run of losses began (as
// spin index and counter), and the counter histogram as steps.
struct Lane {
    std::int32_t runSpread = 0;
    std::uint64_t runBegin = 0;
    std::uint64_t spins = 0;
    std::array<std::int64_t, SpinTally::spreadCells + 1> spreadSteps{};
};

// Spin i of a lane, from the counter `spread` and outputs u0, u1, through
// the game's own spin; books the run it ends if it wins. Returns the counter
// after it.
[[gnu::always_inline]] inline std::int32_t settle(Lane& lane, std::int32_t spread, std::uint64_t i,
                                                  std::uint32_t u0, std::uint32_t u1,
                                                  PlayState& play, SpinTally& tally) {
    const SpinOutcome outcome = spinFromOutputs(spread, u0, u1);
    if (outcome.win != nullptr) {
        bookRun(lane.runSpread, i + 1 - lane.runBegin, outcome.win, play, tally, lane.spreadSteps);
        lane.runBegin = i + 1;
        lane.runSpread = outcome.spreadAfter;
    }
    return outcome.spreadAfter;
}

// The spins from i up to `end` (at most common) with every lane in step,
// outputs at the first of them; returns the outputs after them. Every lane
// loses unless its counter is out of the loss scan's range or its offset
// output draws 0 (block_spins.h); those lanes, and only they, go through
// the game's spin, and the others' counters fall by one at once.
// The lanes whose spin loses by the loss scan's test, as bits: counter (the
// counter after the decrement) below `limit` and the offset output above
// lastZero[counter]. With the instruction set's own gather and compares
// where it has them; lane by lane otherwise.
template <class Word, std::size_t lanes>
[[gnu::always_inline]] inline std::uint32_t
losingLanes(Word counter, Word offsetOutput, const std::uint32_t* lastZero, std::uint32_t limit) {
#if defined(__AVX512F__)
    if constexpr (lanes == 16) {
        const auto c = reinterpret_cast<__m512i>(counter);
        const __mmask16 inRange =
            _mm512_cmplt_epu32_mask(c, _mm512_set1_epi32(static_cast<int>(limit)));
        const __m512i threshold =
            _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), inRange, c, lastZero, 4);
        return _mm512_mask_cmpgt_epu32_mask(inRange, reinterpret_cast<__m512i>(offsetOutput),
                                            threshold);
    }
#endif
#if defined(__AVX2__)
    if constexpr (lanes == 8) {
        const auto c = reinterpret_cast<__m256i>(counter);
        const __m256i flip = _mm256_set1_epi32(static_cast<int>(0x80000000U));
        // Unsigned a > b as signed (a ^ flip) > (b ^ flip).
        const __m256i inRange = _mm256_cmpgt_epi32(
            _mm256_set1_epi32(static_cast<int>(limit ^ 0x80000000U)), _mm256_xor_si256(c, flip));
        const __m256i threshold = _mm256_mask_i32gather_epi32(
            _mm256_setzero_si256(), reinterpret_cast<const int*>(lastZero), c, inRange, 4);
        const __m256i above =
            _mm256_cmpgt_epi32(_mm256_xor_si256(reinterpret_cast<__m256i>(offsetOutput), flip),
                               _mm256_xor_si256(threshold, flip));
        return static_cast<std::uint32_t>(
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_and_si256(inRange, above))));
    }
#endif
    std::uint32_t bits = 0;
    for (std::size_t j = 0; j < lanes; ++j) {
        const std::uint32_t c = counter[j];
        bits |= (c < limit && offsetOutput[j] > lastZero[c] ? 1U : 0U) << j;
    }
    return bits;
}

// The spins from i up to `end` (at most common) with every lane in step,
// outputs at the first of them; returns the outputs after them. Every lane
// loses unless its counter is out of the loss scan's range or its offset
// output draws 0 (block_spins.h); those lanes, and only they, go through
// the game's spin, and the others' counters fall by one at once.
template <class Word, std::size_t lanes>
[[gnu::always_inline]] inline const std::uint32_t*
playInStep(const LaneRun& run, std::vector<Lane>& state, std::uint32_t* spreads,
           std::uint32_t active, const std::uint32_t* outputs, std::uint64_t i, std::uint64_t end) {
    const LossThresholds& thresholds = lossThresholds();
    const auto limit = static_cast<std::uint32_t>(thresholds.limit);
    const std::uint32_t* lastZero = thresholds.lastZeroOutput.data();
    for (; i < end; ++i, outputs += 2 * lanes) {
        Word spread;
        std::memcpy(&spread, spreads, sizeof spread);
        spread -= 1U; // the decrement; lanes that do not lose are settled below
        std::memcpy(spreads, &spread, sizeof spread);
        Word offsetOutput;
        std::memcpy(&offsetOutput, outputs + lanes, sizeof offsetOutput);
        std::uint32_t others =
            ~losingLanes<Word, lanes>(spread, offsetOutput, lastZero, limit) & active;
        while (others != 0) {
            const auto j = static_cast<std::size_t>(__builtin_ctz(others));
            others &= others - 1;
            spreads[j] = static_cast<std::uint32_t>(
                settle(state[j], static_cast<std::int32_t>(spreads[j] + 1U), i, outputs[j],
                       outputs[lanes + j], *run.plays[j], *run.tallies[j]));
        }
    }
    return outputs;
}

template <class Word, std::size_t lanes> void play(const LaneRun& run) {
    constexpr std::uint64_t blockSpins = mt19937::n / 2;
    auto streams = std::make_unique<Streams<Word, lanes>>(run.seeds, run.count);
    std::vector<Lane> state(lanes);
    std::uint64_t common = run.count == 0 ? 0 : ~0ULL; // spins every lane plays
    std::uint64_t most = 0;
    std::uint32_t active = 0; // lanes with a replication, as bits
    alignas(64) std::array<std::uint32_t, lanes> spreads{};
    for (unsigned j = 0; j < run.count; ++j) {
        spreads[j] = static_cast<std::uint32_t>(run.plays[j]->spread);
        state[j].runSpread = run.plays[j]->spread;
        state[j].spins = run.spins[j];
        common = std::min(common, run.spins[j]);
        most = std::max(most, run.spins[j]);
        active |= 1U << j;
    }

    std::uint64_t i = 0;
    while (i < most && !run.stopping->load(std::memory_order_relaxed)) {
        streams->refill();
        const std::uint64_t begin = i;
        const std::uint64_t end = std::min(i + blockSpins, most);
        const std::uint64_t stepEnd = std::max(i, std::min(end, common));
        const std::uint32_t* outputs = playInStep<Word, lanes>(run, state, spreads.data(), active,
                                                               streams->outputs.data(), i, stepEnd);
        // Past the spins every lane plays: lane by lane, those with more.
        for (i = stepEnd; i < end; ++i, outputs += 2 * lanes) {
            for (unsigned j = 0; j < run.count; ++j) {
                if (i < state[j].spins) {
                    spreads[j] = static_cast<std::uint32_t>(
                        settle(state[j], static_cast<std::int32_t>(spreads[j]), i, outputs[j],
                               outputs[lanes + j], *run.plays[j], *run.tallies[j]));
                }
            }
        }
        std::uint64_t played = 0;
        for (unsigned j = 0; j < run.count; ++j) {
            played += std::min(state[j].spins, end) - std::min(state[j].spins, begin);
        }
        run.done->fetch_add(played, std::memory_order_relaxed);
    }
    // What each lane played of its last run, booked as a run of losses.
    for (unsigned j = 0; j < run.count; ++j) {
        Lane& lane = state[j];
        const std::uint64_t playedTo = std::min(lane.spins, i);
        if (playedTo > lane.runBegin) {
            bookRun(lane.runSpread, playedTo - lane.runBegin, nullptr, *run.plays[j],
                    *run.tallies[j], lane.spreadSteps);
        }
        run.plays[j]->spread = static_cast<std::int32_t>(spreads[j]);
        addSpreadSteps(lane.spreadSteps, *run.tallies[j]);
    }
}

} // namespace vokarin::odds::lanes
