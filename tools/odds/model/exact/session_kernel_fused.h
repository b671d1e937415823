#pragma once

// The fused band kernel written once over a vector of doubles (GCC's vector
// extension); each session_kernel_<isa>.cpp instantiates it with the width
// its instructions hold. Built with -ffp-contract=off: a fused multiply-add
// rounds once where the plain loop rounds twice.

#include "tools/odds/model/exact/session_kernel.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace vokarin::odds {

// The fused kernel for each instruction set, in session_kernel_<isa>.cpp
// (x86 only); call one only where sessionKernelSupported says so. Each fills
// bands of up to its own height of rows: as many as its vector registers
// hold one accumulator each of, with room left for a weight and a product
// (16 registers below avx512, 32 with it). A taller band reads each source
// row's cache line for more products.
inline constexpr std::int32_t sse2BandRows = 8;
inline constexpr std::int32_t avx2BandRows = 8;
inline constexpr std::int32_t avx512BandRows = 16;
void fusedRowSse2(const Band& band, const BandTerm* terms, std::int32_t count);
void fusedRowAvx2(const Band& band, const BandTerm* terms, std::int32_t count);
void fusedRowAvx512(const Band& band, const BandTerm* terms, std::int32_t count);
// The row sums, with the baseline's instructions (session_kernel.cpp) and
// with avx2's and avx512's (in their kernels' files).
void sumRowsBaseline(const double* first, std::ptrdiff_t stride, std::int32_t rows,
                     const std::int32_t* lo, const std::int32_t* hi, const double* weights,
                     RowSums* sums);
void sumRowsAvx2(const double* first, std::ptrdiff_t stride, std::int32_t rows,
                 const std::int32_t* lo, const std::int32_t* hi, const double* weights,
                 RowSums* sums);
void sumRowsAvx512(const double* first, std::ptrdiff_t stride, std::int32_t rows,
                   const std::int32_t* lo, const std::int32_t* hi, const double* weights,
                   RowSums* sums);

} // namespace vokarin::odds

namespace vokarin::odds::fused {
// Internal linkage: each kernel's file is built for its own instruction set,
// and the linker must not take one file's copy for another's.
namespace {

// Up to this many terms are summed in registers at once (a spin has ten
// moves; more are taken in further rounds over the rows).
inline constexpr std::int32_t termsPerRound = 12;

template <class Vector> [[gnu::always_inline]] inline Vector load(const double* at) {
    Vector v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// One round's terms, each moved so that index t reads cell t - step.
struct Round {
    const Band* band;
    const double* weights[termsPerRound];
    const double* from[termsPerRound];
    std::int32_t count;
    bool fresh; // the first round: the cells start from 0, not from out
};

// One term added to a vector of cells of every row: its weights at p, its
// rows' cells at from + j * stride.
template <class Vector, std::int32_t rows>
[[gnu::always_inline]] inline void addTerm(Vector (&a)[rows], const double* p, const double* from,
                                           std::ptrdiff_t stride) {
    const auto weight = load<Vector>(p);
    // Two bases half a band apart keep every row's address one register
    // plus a small multiple of the stride.
    constexpr std::int32_t half = rows > 1 ? rows / 2 : 1;
    const double* upper = from + half * stride;
#pragma GCC unroll 16
    for (std::int32_t j = 0; j < rows; ++j) {
        const double* f = j < half ? from + j * stride : upper + (j - half) * stride;
        a[j] += load<Vector>(f) * weight;
    }
}

// Cells t.. of `rows` rows a vector at a time while a whole vector fits
// below hi; returns the first cell not done. Each row keeps its own chain
// of additions in a register, so the rows' chains overlap in time, and each
// weight vector is loaded once for all the rows.
template <class Vector, std::int32_t rows>
[[gnu::always_inline]] inline std::ptrdiff_t fillVectors(const Round& round, std::ptrdiff_t t,
                                                         std::ptrdiff_t hi) {
    constexpr std::ptrdiff_t w = sizeof(Vector) / sizeof(double);
    const std::ptrdiff_t stride = round.band->stride;
    double* const out = round.band->out;
    for (; t + w - 1 <= hi; t += w) {
        Vector a[rows];
#pragma GCC unroll 16
        for (std::int32_t j = 0; j < rows; ++j) {
            a[j] = round.fresh ? Vector{} : load<Vector>(out + j * stride + t);
        }
        for (std::int32_t k = 0; k < round.count; ++k) {
            addTerm<Vector, rows>(a, round.weights[k] + t, round.from[k] + t, stride);
        }
#pragma GCC unroll 16
        for (std::int32_t j = 0; j < rows; ++j) {
            std::memcpy(out + j * stride + t, &a[j], sizeof a[j]);
        }
    }
    return t;
}

// The cells t..hi that no vector covers, one by one; a cell alone gets the
// same two roundings per term as a lane.
inline void fillRest(const Round& round, std::ptrdiff_t t, std::ptrdiff_t hi) {
    const Band& band = *round.band;
    for (std::int32_t j = 0; j < band.rows; ++j) {
        double* out = band.out + j * band.stride;
        for (std::ptrdiff_t s = t; s <= hi; ++s) {
            double a = round.fresh ? 0.0 : out[s];
            for (std::int32_t k = 0; k < round.count; ++k) {
                a += round.from[k][j * band.stride + s] * round.weights[k][s];
            }
            out[s] = a;
        }
    }
}

template <class Vector, std::int32_t rows> void fillRound(const Round& round) {
    const std::ptrdiff_t rest = fillVectors<Vector, rows>(round, round.band->lo, round.band->hi);
    fillRest(round, rest, round.band->hi);
}

using RoundFunction = void (*)(const Round&);

// fillRound for 1..sizeof...(rows) rows, by the number of rows less one.
template <class Vector, std::int32_t... rows>
constexpr std::array<RoundFunction, sizeof...(rows)>
roundsByHeight(std::integer_sequence<std::int32_t, rows...> /*unused*/) {
    return {&fillRound<Vector, rows + 1>...};
}

// The fused band (FusedRowFunction's contract) for bands of up to `height`
// rows, the terms taken up to termsPerRound at a time, each round adding to
// what the ones before left. A band of fewer rows runs a pass of its own
// height: a shorter band costs no more a row than a full one.
template <class Vector, std::int32_t height>
[[gnu::always_inline]] inline void fillBand(const Band& band, const BandTerm* terms,
                                            std::int32_t count) {
    static_assert(height >= 1 && height <= bandRows && bandRows % height == 0,
                  "a kernel's bands fill the tallest band exactly");
    static constexpr std::array<RoundFunction, height> byHeight =
        roundsByHeight<Vector>(std::make_integer_sequence<std::int32_t, height>{});
    for (std::int32_t first = 0; first < count; first += termsPerRound) {
        Round round{};
        round.band = &band;
        round.count = count - first < termsPerRound ? count - first : termsPerRound;
        round.fresh = first == 0;
        for (std::int32_t k = 0; k < round.count; ++k) {
            const BandTerm& term = terms[first + k];
            round.weights[k] = term.weights - term.step;
            round.from[k] = term.from - term.step;
        }
        byHeight[static_cast<std::size_t>(band.rows - 1)](round);
    }
}

} // namespace
} // namespace vokarin::odds::fused
