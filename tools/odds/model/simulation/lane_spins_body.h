#pragma once

// The lanes kernel written once over a vector of 32-bit words (GCC's
// vector extension); each lane_spins_<isa>.cpp instantiates it with the
// width its instructions hold.

#include "game/pay_table.h"
#include "game/random_draw.h"
#include "game/spin_outcome.h"
#include "game/wrapping.h"
#include "tools/odds/model/simulation/block_spins.h"
#include "tools/odds/model/simulation/lane_spins.h"
#include "tools/odds/model/simulation/mt19937_words.h"
#include "tools/odds/model/simulation/run_booking.h"

#include <algorithm>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif
#include <array>
#include <cstring>
#include <memory>

namespace vokarin::odds {

// The lanes kernel for each instruction set, in lane_spins_<isa>.cpp (x86
// only); call one only where laneKernelSupported says so.
std::unique_ptr<LaneGroup> startLanesSse2(const LaneRun& run);
std::unique_ptr<LaneGroup> startLanesAvx2(const LaneRun& run);
std::unique_ptr<LaneGroup> startLanesAvx512(const LaneRun& run);

} // namespace vokarin::odds

// Everything below has internal linkage: each lane_spins_<isa>.cpp builds
// its own copy for its own instruction set, and the linker must not take
// one file's copy of a function for another's, which could run AVX-512
// instructions where the processor has none.
namespace vokarin::odds::lanes {
namespace {

// `lanes` streams of std::mt19937 interleaved word by word: word k of
// stream j at [k * lanes + j], so one vector holds word k of every stream
// and the twist runs on all of them at once, in the generator's own order.
// The outputs are the twisted words tempered, which the spins do as they
// read them (mt19937::tempered): a second array of 40 kB would not stay in
// the first level cache beside the state.
template <class Word, std::size_t lanes> struct Streams {
    alignas(64) std::array<std::uint32_t, mt19937::n * lanes> state;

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

    // Twists every stream's state: its next 624 outputs, untempered.
    void twist() {
        using namespace mt19937;
        for (std::size_t k = 0; k < n - m; ++k) {
            store(k, twisted(load(k), load(k + 1), load(k + m)));
        }
        for (std::size_t k = n - m; k < n - 1; ++k) {
            store(k, twisted(load(k), load(k + 1), load(k - (n - m))));
        }
        store(n - 1, twisted(load(n - 1), load(0), load(m - 1)));
    }
};

// One lane's side of the run, booked as it goes and put into its PlayState
// and tally when the run ends: where its present run of losses began (spin
// index and counter), where its last win was (gapBase: spin index, before
// the first win minus the spins since the win before the run), the prizes
// it has won (wrapping as the coins do), and its counts since they were
// last added to the tally: the counter histogram as steps, the gaps and
// the pay rows, in 32 bits so that 16 lanes' counts stay in the first
// level cache (flushed before they could overflow).
struct Lane {
    // Spins a lane may play between two flushes.
    static constexpr std::uint64_t flushSpins = 1ULL << 30;

    std::int32_t runSpread = 0;
    std::uint64_t runBegin = 0;
    std::uint64_t gapBase = 0;
    std::uint32_t prizes = 0;
    std::uint64_t spins = 0;
    std::int32_t coinsAtStart = 0;
    std::uint64_t playedBefore = 0;
    std::uint64_t spinsToNoCoins = 0;
    SpinTally* tally = nullptr;
    std::array<std::int32_t, SpinTally::spreadCells + 1> spreadSteps{};
    std::array<std::uint32_t, SpinTally::gapCells> gaps{};
    std::array<std::uint32_t, payTable.size()> rows{};

    // Adds the counts to the tally and starts them again.
    void flush() {
        std::int64_t running = 0;
        for (std::size_t k = 0; k < SpinTally::spreadCells; ++k) {
            running += spreadSteps[k];
            tally->spreadSeen[k] += static_cast<std::uint64_t>(running);
        }
        for (std::size_t k = 0; k < gaps.size(); ++k) {
            tally->gapSeen[k] += gaps[k];
        }
        for (std::size_t r = 0; r < rows.size(); ++r) {
            tally->rowWins[r] += rows[r];
        }
        spreadSteps.fill(0);
        gaps.fill(0);
        rows.fill(0);
    }

    void start(const PlayState& play, SpinTally& into, std::uint64_t spinsToPlay) {
        runSpread = play.spread;
        gapBase = 0 - play.spinsSinceWin;
        spins = spinsToPlay;
        coinsAtStart = play.coins;
        playedBefore = play.spinsPlayed;
        spinsToNoCoins = play.spinsToNoCoins;
        tally = &into;
    }

    // The run of `length` spins from runBegin that ends in a loss (win
    // nullptr) or in `win`: as bookRun books it.
    [[gnu::always_inline]] void bookRunTo(std::uint64_t length, const PayRow* win) {
        bookRunSpreads(runSpread, length, spreadSteps);
        if (spinsToNoCoins == 0) {
            // The coins as the run began.
            const std::int32_t coinsAtRun = wrappingAdd(
                wrappingSub(coinsAtStart,
                            static_cast<std::int32_t>(static_cast<std::uint32_t>(runBegin))),
                static_cast<std::int32_t>(prizes));
            const std::uint64_t k = spinOfNoCoins(coinsAtRun, length, win);
            if (k != 0) {
                spinsToNoCoins = playedBefore + runBegin + k;
            }
        }
    }

    // A win at spin i by payTable[row], leaving the counter at `after`.
    [[gnu::always_inline]] void bookWin(std::uint64_t i, std::size_t row, std::int32_t after) {
        const PayRow& win = payTable[row];
        bookRunTo(i + 1 - runBegin, &win);
        prizes += static_cast<std::uint32_t>(win.coinsWon);
        ++rows[row];
        ++gaps[std::min<std::uint64_t>(i + 1 - gapBase, SpinTally::gapCells) - 1];
        runBegin = i + 1;
        gapBase = i + 1;
        runSpread = after;
    }

    // Books the losses after the last win up to spin `playedTo` and leaves
    // `play` and the tally as playSpins would, the counter at `spread`.
    void finish(std::uint64_t playedTo, std::int32_t spread, PlayState& play) {
        if (playedTo > runBegin) {
            bookRunTo(playedTo - runBegin, nullptr);
        }
        play.spread = spread;
        play.coins = wrappingAdd(
            wrappingSub(coinsAtStart,
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(playedTo))),
            static_cast<std::int32_t>(prizes));
        play.spinsSinceWin = playedTo - gapBase;
        play.spinsPlayed = playedBefore + playedTo;
        play.spinsToNoCoins = spinsToNoCoins;
        tally->spins += playedTo;
        flush();
    }
};

// The wins of a block, in the order they came, booked once the block is
// played: each as lane | face draw << faceShift | spin in the block <<
// spinShift, with `settled` set for a win the game's spin settled (a
// counter outside the tables' range); those have their pay row and counter
// after them in `rows` and `spreadsAfter`, in the same order.
struct Wins {
    static constexpr unsigned faceShift = 4;
    static constexpr unsigned spinShift = 8;
    static constexpr std::uint32_t settled = 1U << 31;
    static constexpr std::size_t most = mt19937::n / 2 * 16 + 16; // and room for a vector's store
    std::array<std::uint32_t, most> win;
    std::array<std::uint32_t, most> rows;
    std::array<std::int32_t, most> spreadsAfter;
    std::size_t count = 0;
    std::size_t settledCount = 0;

    void pushSettled(std::uint32_t lane, std::uint32_t spin, const SpinOutcome& outcome) {
        win[count++] = lane | spin << spinShift | settled;
        rows[settledCount] = static_cast<std::uint32_t>(outcome.win - payTable.data());
        spreadsAfter[settledCount++] = outcome.spreadAfter;
    }

    // Books them into `state`, the block having begun at spin `begin`, and
    // empties the list.
    void book(Lane* state, std::uint64_t begin) {
        const LossThresholds& tables = lossThresholds();
        std::size_t nextSettled = 0;
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t w = win[k];
            Lane& lane = state[w & ((1U << faceShift) - 1)];
            const std::uint64_t i = begin + ((w & ~settled) >> spinShift);
            if ((w & settled) != 0) [[unlikely]] {
                lane.bookWin(i, rows[nextSettled], spreadsAfter[nextSettled]);
                ++nextSettled;
            } else {
                // The counter after the decrement fell by one a spin since the
                // run began.
                const std::size_t d = (w >> faceShift) & ((1U << (spinShift - faceShift)) - 1);
                const auto counter = static_cast<std::uint32_t>(lane.runSpread) -
                                     static_cast<std::uint32_t>(i + 1 - lane.runBegin);
                lane.bookWin(i, tables.row[d],
                             static_cast<std::int32_t>((counter & tables.keep[d]) + tables.add[d]));
            }
        }
        count = 0;
        settledCount = 0;
    }
};

// Lane by lane: the upper 32 bits of a * b, drawFrom(a, b), the game's draw.
template <class Word, class Pairs> [[gnu::always_inline]] inline Word drawnFrom(Word a, Word b) {
    // Two lanes to a 64-bit pair (Pairs: the vector of 64-bit lanes as wide
    // as Word): the product of the even lanes' words and that of the odd
    // ones', each 32 by 32 bits to 64, the upper halves put back where the
    // lanes were.
    const auto x = reinterpret_cast<Pairs>(a);
    const auto y = reinterpret_cast<Pairs>(b);
    const Pairs xOdd = x >> 32U;
    const Pairs yOdd = y >> 32U;
#if defined(__AVX512F__)
    if constexpr (sizeof(Word) == 64) {
        // The zero-masked forms: GCC 12 warns that the plain ones read an
        // undefined register.
        const auto even = reinterpret_cast<Pairs>(_mm512_maskz_mul_epu32(
                              0xff, reinterpret_cast<__m512i>(x), reinterpret_cast<__m512i>(y))) >>
                          32U;
        const __m512i odd = _mm512_maskz_mul_epu32(0xff, reinterpret_cast<__m512i>(xOdd),
                                                   reinterpret_cast<__m512i>(yOdd));
        return reinterpret_cast<Word>(
            _mm512_mask_blend_epi32(0xaaaa, reinterpret_cast<__m512i>(even), odd));
    }
#endif
#if defined(__AVX2__)
    if constexpr (sizeof(Word) == 32) {
        const auto even = reinterpret_cast<Pairs>(_mm256_mul_epu32(reinterpret_cast<__m256i>(x),
                                                                   reinterpret_cast<__m256i>(y))) >>
                          32U;
        const __m256i odd =
            _mm256_mul_epu32(reinterpret_cast<__m256i>(xOdd), reinterpret_cast<__m256i>(yOdd));
        return reinterpret_cast<Word>(
            _mm256_blend_epi32(reinterpret_cast<__m256i>(even), odd, 0xaa));
    }
#endif
#if defined(__SSE2__)
    if constexpr (sizeof(Word) == 16) {
        const auto even = reinterpret_cast<Pairs>(_mm_mul_epu32(reinterpret_cast<__m128i>(x),
                                                                reinterpret_cast<__m128i>(y))) >>
                          32U;
        const auto odd = reinterpret_cast<Pairs>(
            _mm_mul_epu32(reinterpret_cast<__m128i>(xOdd), reinterpret_cast<__m128i>(yOdd)));
        const Pairs low = Pairs{} + 0xffffffffULL;
        return reinterpret_cast<Word>(even | (odd & ~low));
    }
#endif
    Word high;
    for (std::size_t j = 0; j < sizeof(Word) / sizeof(std::uint32_t); ++j) {
        high[j] = static_cast<std::uint32_t>(drawFrom(a[j], static_cast<std::int32_t>(b[j])));
    }
    return high;
}

// Lane by lane: table[index] for indices below 16.
template <class Word, std::size_t lanes>
[[gnu::always_inline]] inline Word lookUp(const std::array<std::uint32_t, 16>& table, Word index) {
#if defined(__AVX512F__)
    if constexpr (lanes == 16) {
        // Zero-masked: GCC 12 warns that the plain form reads an undefined
        // register.
        return reinterpret_cast<Word>(_mm512_maskz_permutexvar_epi32(
            0xffff, reinterpret_cast<__m512i>(index), _mm512_loadu_si512(table.data())));
    }
#endif
#if defined(__AVX2__)
    if constexpr (lanes == 8) {
        // Each half of the table by the index's low 3 bits, then the half
        // its bit 3 picks.
        const auto i = reinterpret_cast<__m256i>(index);
        const __m256i low = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data())), i);
        const __m256i high = _mm256_permutevar8x32_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(table.data() + 8)), i);
        const __m256i inHigh = _mm256_cmpgt_epi32(i, _mm256_set1_epi32(7));
        return reinterpret_cast<Word>(_mm256_blendv_epi8(low, high, inHigh));
    }
#endif
    Word v;
    for (std::size_t j = 0; j < lanes; ++j) {
        v[j] = table[index[j]];
    }
    return v;
}

// The lanes of a comparison's result (all ones or 0 in each) as bits.
template <class Word, std::size_t lanes>
[[gnu::always_inline]] inline std::uint32_t laneBits(Word mask) {
#if defined(__AVX512F__)
    if constexpr (lanes == 16) {
        return _mm512_test_epi32_mask(reinterpret_cast<__m512i>(mask),
                                      reinterpret_cast<__m512i>(mask));
    }
#endif
#if defined(__AVX2__)
    if constexpr (lanes == 8) {
        return static_cast<std::uint32_t>(
            _mm256_movemask_ps(_mm256_castsi256_ps(reinterpret_cast<__m256i>(mask))));
    }
#endif
#if defined(__SSE2__)
    if constexpr (lanes == 4) {
        return static_cast<std::uint32_t>(
            _mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(mask))));
    }
#endif
    std::uint32_t bits = 0;
    for (std::size_t j = 0; j < lanes; ++j) {
        bits |= (mask[j] != 0 ? 1U : 0U) << j;
    }
    return bits;
}

// For AVX2: for each 8 bits, the lanes they pick, one per byte, first to last.
inline constexpr std::array<std::uint64_t, 256> pickedLanes = [] {
    std::array<std::uint64_t, 256> table{};
    for (unsigned bits = 0; bits < 256; ++bits) {
        unsigned n = 0;
        for (unsigned j = 0; j < 8; ++j) {
            if ((bits >> j & 1U) != 0) {
                table[bits] |= static_cast<std::uint64_t>(j) << (8 * n++);
            }
        }
    }
    return table;
}();

// Writes the lanes of v that `bits` picks to `to`, in order, and may write
// up to a whole vector there.
template <class Word, std::size_t lanes>
[[gnu::always_inline]] inline void writePicked(std::uint32_t bits, Word v, std::uint32_t* to) {
#if defined(__AVX512F__)
    if constexpr (lanes == 16) {
        _mm512_storeu_si512(to, _mm512_maskz_compress_epi32(static_cast<__mmask16>(bits),
                                                            reinterpret_cast<__m512i>(v)));
        return;
    }
#endif
#if defined(__AVX2__)
    if constexpr (lanes == 8) {
        const __m256i order = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(
            static_cast<long long>(pickedLanes[bits]))); // NOLINT(google-runtime-int)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                            _mm256_permutevar8x32_epi32(reinterpret_cast<__m256i>(v), order));
        return;
    }
#endif
    std::size_t n = 0;
    for (std::size_t j = 0; j < lanes; ++j) {
        to[n] = v[j];
        n += bits >> j & 1U;
    }
}

// The spins from i up to `end` (at most common) with every lane in step,
// `outputs` (untempered) at the first of them, `begin` the block's first
// spin; returns the outputs after them. A lane whose counter (after the
// decrement) is in the loss scan's range settles by the thresholds' tables
// without a branch: it loses, and its counter falls by one, unless its
// offset draw is 0, and then it wins by its face's row of the tables
// (block_spins.h). The wins go to `wins`, booked later; lanes outside that
// range (a counter that is high, 0 or below, rare) go through the game's
// spin one by one.
template <class Word, class Pairs, std::size_t lanes>
[[gnu::always_inline]] inline const std::uint32_t*
playInStep(std::uint32_t* spreads, std::uint32_t active, const std::uint32_t* outputs,
           std::uint64_t begin, std::uint64_t i, std::uint64_t end, Wins& wins) {
    const LossThresholds& tables = lossThresholds();
    const Word limit = Word{} + static_cast<std::uint32_t>(tables.limit);
    const Word faces = Word{} + static_cast<std::uint32_t>(tables.faces);
    Word activeLanes;
    Word laneAndSpin; // a win's record but for its face
    for (std::size_t j = 0; j < lanes; ++j) {
        activeLanes[j] = (active >> j & 1U) != 0 ? ~0U : 0U;
        laneAndSpin[j] = static_cast<std::uint32_t>(j | (i - begin) << Wins::spinShift);
    }
    Word spread;
    std::memcpy(&spread, spreads, sizeof spread);
    std::size_t count = wins.count; // kept in a register, not in `wins`, along the loop
    for (; i < end; ++i, outputs += 2 * lanes) {
        Word faceOutput;
        Word offsetOutput;
        std::memcpy(&faceOutput, outputs, sizeof faceOutput);
        std::memcpy(&offsetOutput, outputs + lanes, sizeof offsetOutput);
        faceOutput = mt19937::tempered(faceOutput);
        offsetOutput = mt19937::tempered(offsetOutput);
        const Word counter = spread - 1U;
        const Word face = drawnFrom<Word, Pairs>(faceOutput, faces);
        const Word after = (counter & lookUp<Word, lanes>(tables.keep, face)) +
                           lookUp<Word, lanes>(tables.add, face);
        std::uint32_t winBits = 0;
        std::uint32_t others = 0;
#if defined(__AVX512F__)
        if constexpr (lanes == 16) {
            // The same in mask registers: the chain from one spin's counter
            // to the next is a multiply, a blend, a test and a masked move.
            const auto c = reinterpret_cast<__m512i>(counter);
            const __mmask16 inRange = _mm512_mask_cmplt_epu32_mask(
                static_cast<__mmask16>(active), c, reinterpret_cast<__m512i>(limit));
            const auto drawn =
                reinterpret_cast<__m512i>(drawnFrom<Word, Pairs>(offsetOutput, counter));
            const __mmask16 won = _mm512_mask_testn_epi32_mask(inRange, drawn, drawn);
            spread = reinterpret_cast<Word>(
                _mm512_mask_mov_epi32(c, won, reinterpret_cast<__m512i>(after)));
            winBits = won;
            others = active & ~static_cast<std::uint32_t>(inRange);
        } else
#endif
        {
            const Word inRange = reinterpret_cast<Word>(counter < limit) & activeLanes;
            const Word won = inRange & reinterpret_cast<Word>(
                                           drawnFrom<Word, Pairs>(offsetOutput, counter) == 0U);
            spread = (after & won) | (counter & ~won);
            winBits = laneBits<Word, lanes>(won);
            others = laneBits<Word, lanes>(activeLanes & ~inRange);
        }
        const auto spin = static_cast<std::uint32_t>(i - begin);
        const Word win = laneAndSpin | face << Wins::faceShift;
        laneAndSpin += 1U << Wins::spinShift;
        writePicked<Word, lanes>(winBits, win, wins.win.data() + count);
        count += static_cast<std::size_t>(__builtin_popcount(winBits));
        if (others != 0) [[unlikely]] {
            std::memcpy(spreads, &spread, sizeof spread);
            wins.count = count;
            while (others != 0) {
                const auto j = static_cast<std::size_t>(__builtin_ctz(others));
                others &= others - 1;
                // From memory, not from the vectors: that would keep them on
                // the stack every spin.
                const SpinOutcome outcome = spinFromOutputs(
                    static_cast<std::int32_t>(spreads[j] + 1U), mt19937::tempered(outputs[j]),
                    mt19937::tempered(outputs[lanes + j]));
                spreads[j] = static_cast<std::uint32_t>(outcome.spreadAfter);
                if (outcome.win != nullptr) {
                    wins.pushSettled(static_cast<std::uint32_t>(j), spin, outcome);
                }
            }
            std::memcpy(&spread, spreads, sizeof spread);
            count = wins.count;
        }
    }
    wins.count = count;
    std::memcpy(spreads, &spread, sizeof spread);
    return outputs;
}

// The spins from i up to `end` past those every lane plays, outputs
// (untempered) at the first of them: lane by lane, for the lanes with more.
template <std::size_t lanes>
void playPastCommon(Lane* state, std::uint32_t* spreads, unsigned count,
                    const std::uint32_t* outputs, std::uint64_t i, std::uint64_t end) {
    for (; i < end; ++i, outputs += 2 * lanes) {
        for (unsigned j = 0; j < count; ++j) {
            if (i >= state[j].spins) {
                continue;
            }
            const SpinOutcome outcome = spinFromOutputs(static_cast<std::int32_t>(spreads[j]),
                                                        mt19937::tempered(outputs[j]),
                                                        mt19937::tempered(outputs[lanes + j]));
            spreads[j] = static_cast<std::uint32_t>(outcome.spreadAfter);
            if (outcome.win != nullptr) {
                state[j].bookWin(i, static_cast<std::size_t>(outcome.win - payTable.data()),
                                 outcome.spreadAfter);
            }
        }
    }
}

// A run of lanes played a stretch of blocks at a time. Everything its
// thread writes as it plays is in the group itself, on pages of its own:
// with the pieces allocated one by one, groups shared pages, and 15
// threads made about 15% fewer spins a second than 15 processes (most
// likely a core's prefetchers, which read ahead up to the end of a page,
// kept taking lines another thread was writing); on pages of their own,
// as many.
inline constexpr std::size_t pageBytes = 4096;
template <class Word, class Pairs, std::size_t lanes>
class alignas(pageBytes) Group final : public LaneGroup {
public:
    explicit Group(const LaneRun& run) : run_(run), streams_(run.seeds, run.count) {
        for (unsigned j = 0; j < run.count; ++j) {
            spreads_[j] = static_cast<std::uint32_t>(run.plays[j]->spread);
            state_[j].start(*run.plays[j], *run.tallies[j], run.spins[j]);
            common_ = std::min(common_, run.spins[j]);
            most_ = std::max(most_, run.spins[j]);
            active_ |= 1U << j;
        }
        if (run.count == 0) {
            common_ = 0;
        }
    }

    bool play(std::uint64_t blocks) override {
        for (; blocks > 0 && i_ < most_ && !run_.stopping->load(std::memory_order_relaxed);
             --blocks) {
            playBlock();
        }
        // Once a call, not once a block: every thread's group adds to it.
        run_.done->fetch_add(played_, std::memory_order_relaxed);
        played_ = 0;
        if (i_ < most_ && !run_.stopping->load(std::memory_order_relaxed)) {
            return true;
        }
        if (!finished_) {
            finished_ = true;
            for (unsigned j = 0; j < run_.count; ++j) {
                state_[j].finish(std::min(state_[j].spins, i_),
                                 static_cast<std::int32_t>(spreads_[j]), *run_.plays[j]);
            }
        }
        return false;
    }

private:
    void playBlock() {
        constexpr std::uint64_t blockSpins = mt19937::n / 2;
        if (i_ - flushed_ >= Lane::flushSpins) {
            for (unsigned j = 0; j < run_.count; ++j) {
                state_[j].flush();
            }
            flushed_ = i_;
        }
        streams_.twist();
        const std::uint64_t begin = i_;
        const std::uint64_t end = std::min(i_ + blockSpins, most_);
        const std::uint64_t stepEnd = std::max(i_, std::min(end, common_));
        const std::uint32_t* outputs = playInStep<Word, Pairs, lanes>(
            spreads_.data(), active_, streams_.state.data(), begin, i_, stepEnd, wins_);
        wins_.book(state_.data(), begin);
        playPastCommon<lanes>(state_.data(), spreads_.data(), run_.count, outputs, stepEnd, end);
        i_ = end;
        std::uint64_t played = 0;
        for (unsigned j = 0; j < run_.count; ++j) {
            played += std::min(state_[j].spins, end) - std::min(state_[j].spins, begin);
        }
        played_ += played;
    }

    LaneRun run_;
    Streams<Word, lanes> streams_;
    Wins wins_;
    std::array<Lane, lanes> state_;
    alignas(64) std::array<std::uint32_t, lanes> spreads_{};
    std::uint64_t common_ = ~0ULL; // spins every lane plays
    std::uint64_t most_ = 0;
    std::uint32_t active_ = 0; // lanes with a replication, as bits
    std::uint64_t i_ = 0;      // the next spin
    std::uint64_t flushed_ = 0;
    std::uint64_t played_ = 0; // spins played by this call, not yet added to `done`
    bool finished_ = false;
};

} // namespace
} // namespace vokarin::odds::lanes
