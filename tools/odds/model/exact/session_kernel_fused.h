#pragma once

// The fused band kernel written once over a vector of doubles (GCC's vector
// extension); each session_kernel_<isa>.cpp instantiates it with the width
// its instructions hold. Built with -ffp-contract=off: a fused multiply-add
// rounds once where the plain loop rounds twice.

#include "tools/odds/model/exact/session_kernel.h"

#include <cstring>

namespace vokarin::odds {

// The fused kernel for each instruction set, in session_kernel_<isa>.cpp
// (x86 only); call one only where sessionKernelSupported says so.
void fusedRowSse2(double* const* out, std::int32_t rows, const BandTerm* terms, std::int32_t count,
                  std::int32_t lo, std::int32_t hi);
void fusedRowAvx2(double* const* out, std::int32_t rows, const BandTerm* terms, std::int32_t count,
                  std::int32_t lo, std::int32_t hi);
void fusedRowAvx512(double* const* out, std::int32_t rows, const BandTerm* terms,
                    std::int32_t count, std::int32_t lo, std::int32_t hi);

} // namespace vokarin::odds

namespace vokarin::odds::fused {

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
    double* const* out;
    const double* weights[termsPerRound];
    const double* from[termsPerRound][bandRows];
    std::int32_t count;
    bool fresh; // the first round: the cells start from 0, not from out
};

// One term added to a group of cells of every row: its weights at p, its
// rows' cells at from[j] + t.
template <class Vector, std::ptrdiff_t group, std::int32_t rows>
[[gnu::always_inline]] inline void addTerm(Vector (&a)[rows][group], const double* p,
                                           const double* const* from, std::ptrdiff_t t) {
    constexpr std::ptrdiff_t w = sizeof(Vector) / sizeof(double);
    Vector weight[group];
#pragma GCC unroll 16
    for (std::ptrdiff_t b = 0; b < group; ++b) {
        weight[b] = load<Vector>(p + b * w);
    }
#pragma GCC unroll 16
    for (std::int32_t j = 0; j < rows; ++j) {
        const double* f = from[j] + t;
#pragma GCC unroll 16
        for (std::ptrdiff_t b = 0; b < group; ++b) {
            a[j][b] += load<Vector>(f + b * w) * weight[b];
        }
    }
}

// Cells t.. of `rows` rows in groups of `group` vectors while a whole group
// fits below hi; returns the first cell not done. A cell's terms are one
// chain of dependent additions, so a group keeps several cells' chains in
// flight; each weight vector is loaded once for all the rows.
template <class Vector, std::ptrdiff_t group, std::int32_t rows>
[[gnu::always_inline]] inline std::ptrdiff_t fillGroups(const Round& round, std::ptrdiff_t t,
                                                        std::ptrdiff_t hi) {
    constexpr std::ptrdiff_t w = sizeof(Vector) / sizeof(double);
    for (; t + group * w - 1 <= hi; t += group * w) {
        Vector a[rows][group];
#pragma GCC unroll 16
        for (std::int32_t j = 0; j < rows; ++j) {
#pragma GCC unroll 16
            for (std::ptrdiff_t b = 0; b < group; ++b) {
                a[j][b] = round.fresh ? Vector{} : load<Vector>(round.out[j] + t + b * w);
            }
        }
        for (std::int32_t k = 0; k < round.count; ++k) {
            addTerm<Vector, group, rows>(a, round.weights[k] + t, round.from[k], t);
        }
#pragma GCC unroll 16
        for (std::int32_t j = 0; j < rows; ++j) {
#pragma GCC unroll 16
            for (std::ptrdiff_t b = 0; b < group; ++b) {
                std::memcpy(round.out[j] + t + b * w, &a[j][b], sizeof a[j][b]);
            }
        }
    }
    return t;
}

// The cells t..hi that no group covers: single vectors, then one by one;
// a cell alone gets the same two roundings per term as a lane.
template <class Vector>
[[gnu::always_inline]] inline void fillRest(const Round& round, std::int32_t rows, std::ptrdiff_t t,
                                            std::ptrdiff_t hi) {
    constexpr std::ptrdiff_t w = sizeof(Vector) / sizeof(double);
    for (std::int32_t j = 0; j < rows; ++j) {
        double* out = round.out[j];
        std::ptrdiff_t s = t;
        for (; s + w - 1 <= hi; s += w) {
            Vector a = round.fresh ? Vector{} : load<Vector>(out + s);
            for (std::int32_t k = 0; k < round.count; ++k) {
                a += load<Vector>(round.from[k][j] + s) * load<Vector>(round.weights[k] + s);
            }
            std::memcpy(out + s, &a, sizeof a);
        }
        for (; s <= hi; ++s) {
            double a = round.fresh ? 0.0 : out[s];
            for (std::int32_t k = 0; k < round.count; ++k) {
                a += round.from[k][j][s] * round.weights[k][s];
            }
            out[s] = a;
        }
    }
}

template <class Vector, std::ptrdiff_t group, std::int32_t rows>
[[gnu::always_inline]] inline void fillRound(const Round& round, std::int32_t lo, std::int32_t hi) {
    const std::ptrdiff_t rest = fillGroups<Vector, group, rows>(round, lo, hi);
    fillRest<Vector>(round, rows, rest, hi);
}

// The fused band (FusedRowFunction's contract), the terms taken up to
// termsPerRound at a time, each round adding to what the ones before left.
template <class Vector, std::ptrdiff_t group>
[[gnu::always_inline]] inline void fillBand(double* const* out, std::int32_t rows,
                                            const BandTerm* terms, std::int32_t count,
                                            std::int32_t lo, std::int32_t hi) {
    static_assert(bandRows == 4, "fillBand instantiates one pass for each band height");
    for (std::int32_t first = 0; first < count; first += termsPerRound) {
        Round round{};
        round.out = out;
        round.count = count - first < termsPerRound ? count - first : termsPerRound;
        round.fresh = first == 0;
        for (std::int32_t k = 0; k < round.count; ++k) {
            const BandTerm& term = terms[first + k];
            round.weights[k] = term.weights - term.step;
            for (std::int32_t j = 0; j < rows; ++j) {
                round.from[k][j] = term.from[j] - term.step;
            }
        }
        switch (rows) {
        case 1:
            fillRound<Vector, group, 1>(round, lo, hi);
            break;
        case 2:
            fillRound<Vector, group, 2>(round, lo, hi);
            break;
        case 3:
            fillRound<Vector, group, 3>(round, lo, hi);
            break;
        default:
            fillRound<Vector, group, 4>(round, lo, hi);
            break;
        }
    }
}

} // namespace vokarin::odds::fused
