#pragma once

// The fused row kernel written once over a vector of doubles (GCC's vector
// extension); each session_kernel_<isa>.cpp instantiates it with the width
// its instructions hold. Built with -ffp-contract=off: a fused multiply-add
// rounds once where the plain loop rounds twice.

#include "tools/odds/model/exact/session_kernel.h"

#include <cstring>

namespace vokarin::odds {

// The fused kernel for each instruction set, in session_kernel_<isa>.cpp
// (x86 only); call one only where sessionKernelSupported says so.
void fusedRowSse2(double* out, const ShiftedTerm* terms, std::int32_t count, std::int32_t lo,
                  std::int32_t hi);
void fusedRowAvx2(double* out, const ShiftedTerm* terms, std::int32_t count, std::int32_t lo,
                  std::int32_t hi);
void fusedRowAvx512(double* out, const ShiftedTerm* terms, std::int32_t count, std::int32_t lo,
                    std::int32_t hi);

} // namespace vokarin::odds

namespace vokarin::odds::fused {

// Up to this many terms are summed in registers at once (a spin has nine
// pay rows; more are taken in further rounds over the row).
inline constexpr std::int32_t termsPerRound = 12;

template <class Vector> [[gnu::always_inline]] inline Vector load(const double* at) {
    Vector v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// One round's terms, each moved so that index t reads cell t - step.
struct Round {
    const double* from[termsPerRound];
    const double* weights[termsPerRound];
    std::int32_t count;
    bool fresh; // the first round: the cells start from 0, not from out
};

// Cells t.. in groups of `group` vectors while a whole group fits below
// hi; returns the first cell not done. A cell's terms are one chain of
// dependent additions, so a group keeps several cells' chains in flight.
template <class Vector, std::ptrdiff_t group>
[[gnu::always_inline]] inline std::ptrdiff_t fillGroups(double* out, const Round& round,
                                                        std::ptrdiff_t t, std::ptrdiff_t hi) {
    constexpr std::ptrdiff_t w = sizeof(Vector) / sizeof(double);
    for (; t + group * w - 1 <= hi; t += group * w) {
        Vector a[group];
#pragma GCC unroll 16
        for (std::ptrdiff_t b = 0; b < group; ++b) {
            a[b] = round.fresh ? Vector{} : load<Vector>(out + t + b * w);
        }
        for (std::int32_t k = 0; k < round.count; ++k) {
            const double* f = round.from[k] + t;
            const double* p = round.weights[k] + t;
#pragma GCC unroll 16
            for (std::ptrdiff_t b = 0; b < group; ++b) {
                a[b] += load<Vector>(f + b * w) * load<Vector>(p + b * w);
            }
        }
#pragma GCC unroll 16
        for (std::ptrdiff_t b = 0; b < group; ++b) {
            std::memcpy(out + t + b * w, &a[b], sizeof a[b]);
        }
    }
    return t;
}

// The cells t..hi that no group covers: single vectors, then one by one;
// a cell alone gets the same two roundings per term as a lane.
template <class Vector>
[[gnu::always_inline]] inline void fillRest(double* out, const Round& round, std::ptrdiff_t t,
                                            std::ptrdiff_t hi) {
    constexpr std::ptrdiff_t w = sizeof(Vector) / sizeof(double);
    for (; t + w - 1 <= hi; t += w) {
        Vector a = round.fresh ? Vector{} : load<Vector>(out + t);
        for (std::int32_t k = 0; k < round.count; ++k) {
            a += load<Vector>(round.from[k] + t) * load<Vector>(round.weights[k] + t);
        }
        std::memcpy(out + t, &a, sizeof a);
    }
    for (; t <= hi; ++t) {
        double a = round.fresh ? 0.0 : out[t];
        for (std::int32_t k = 0; k < round.count; ++k) {
            a += round.from[k][t] * round.weights[k][t];
        }
        out[t] = a;
    }
}

// The fused row (FusedRowFunction's contract), the terms taken up to
// termsPerRound at a time, each round adding to what the ones before left.
template <class Vector, std::ptrdiff_t group>
[[gnu::always_inline]] inline void fillRow(double* out, const ShiftedTerm* terms,
                                           std::int32_t count, std::int32_t lo, std::int32_t hi) {
    for (std::int32_t first = 0; first < count; first += termsPerRound) {
        Round round{};
        round.count = count - first < termsPerRound ? count - first : termsPerRound;
        round.fresh = first == 0;
        for (std::int32_t k = 0; k < round.count; ++k) {
            round.from[k] = terms[first + k].from - terms[first + k].step;
            round.weights[k] = terms[first + k].weights - terms[first + k].step;
        }
        const std::ptrdiff_t rest = fillGroups<Vector, group>(out, round, lo, hi);
        fillRest<Vector>(out, round, rest, hi);
    }
}

} // namespace vokarin::odds::fused
