#pragma once

// A band's row sums (RowSumsFunction's contract) written once over GCC's
// vector extension; session_step.cpp and each session_kernel_<isa>.cpp
// instantiate it with as many rows at once as their registers hold. Built
// with -ffp-contract=off, as the kernels are.

#include "tools/odds/model/exact/session_kernel.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

namespace vokarin::odds::row_sums {
// Internal linkage: each kernel's file is built for its own instruction set,
// and the linker must not take one file's copy for another's.
namespace {

// Four doubles: partial k of a sum in lane k (two registers below avx2).
using Quad = double __attribute__((vector_size(32)));

template <std::int32_t rows> struct Group {
    const double* cells[rows];
    std::int32_t lo[rows];
    std::int32_t hi[rows];
};

// The rows' sums over from..to, the cells of the rows' own ranges and 0
// elsewhere. The partials are taken by counter modulo 4 from a multiple of
// 4, so every row's cells sit in the same lanes and one weight vector
// serves all of them; the zeros before and after a row's range add nothing
// (x + 0 is x exactly), so partial k of row j is its partial (lo[j] + k)
// modulo 4 and comes out bit for bit as if summed from lo[j].
template <std::int32_t rows>
void sumGroup(const Group<rows>& group, const double* weights, std::int32_t from, std::int32_t to,
              RowSums* sums) {
    Quad mass[rows]{};
    Quad weighted[rows]{};
    std::ptrdiff_t s = static_cast<std::ptrdiff_t>(from / 4) * 4;
    for (; s + 3 <= to; s += 4) {
        Quad weight;
        std::memcpy(&weight, weights + s, sizeof weight);
#pragma GCC unroll 8
        for (std::int32_t j = 0; j < rows; ++j) {
            Quad cells;
            std::memcpy(&cells, group.cells[j] + s, sizeof cells);
            mass[j] += cells;
            weighted[j] += cells * weight;
        }
    }
    for (; s <= to; ++s) {
        for (std::int32_t j = 0; j < rows; ++j) {
            mass[j][s % 4] += group.cells[j][s];
            weighted[j][s % 4] += group.cells[j][s] * weights[s];
        }
    }
    for (std::int32_t j = 0; j < rows; ++j) {
        const std::int32_t k = group.lo[j] % 4;
        const auto lane = [k](const Quad& q, std::int32_t n) { return q[(k + n) % 4]; };
        sums[j] = group.lo[j] > group.hi[j]
                      ? RowSums{}
                      : RowSums{(lane(mass[j], 0) + lane(mass[j], 1)) +
                                    (lane(mass[j], 2) + lane(mass[j], 3)),
                                (lane(weighted[j], 0) + lane(weighted[j], 1)) +
                                    (lane(weighted[j], 2) + lane(weighted[j], 3))};
    }
}

template <std::int32_t rows>
void sumRowsAtOnce(const double* first, std::ptrdiff_t stride, const std::int32_t* lo,
                   const std::int32_t* hi, const double* weights, RowSums* sums) {
    Group<rows> group{};
    std::int32_t from = -1;
    std::int32_t to = -1;
    for (std::int32_t j = 0; j < rows; ++j) {
        group.cells[j] = first + j * stride;
        group.lo[j] = lo[j];
        group.hi[j] = hi[j];
        if (lo[j] <= hi[j]) {
            from = from < 0 || lo[j] < from ? lo[j] : from;
            to = hi[j] > to ? hi[j] : to;
        }
    }
    if (from < 0) {
        for (std::int32_t j = 0; j < rows; ++j) {
            sums[j] = RowSums{};
        }
        return;
    }
    sumGroup<rows>(group, weights, from, to, sums);
}

using GroupFunction = void (*)(const double*, std::ptrdiff_t, const std::int32_t*,
                               const std::int32_t*, const double*, RowSums*);

template <std::int32_t... rows>
constexpr std::array<GroupFunction, sizeof...(rows)>
groupsBySize(std::integer_sequence<std::int32_t, rows...> /*unused*/) {
    return {&sumRowsAtOnce<rows + 1>...};
}

// RowSumsFunction, up to `atOnce` rows side by side: each row's two sums
// are chains of additions of their own, so the rows' chains overlap in time.
template <std::int32_t atOnce>
void sumRows(const double* first, std::ptrdiff_t stride, std::int32_t rows, const std::int32_t* lo,
             const std::int32_t* hi, const double* weights, RowSums* sums) {
    static constexpr std::array<GroupFunction, atOnce> bySize =
        groupsBySize(std::make_integer_sequence<std::int32_t, atOnce>{});
    for (std::int32_t j = 0; j < rows; j += atOnce) {
        const std::int32_t n = rows - j < atOnce ? rows - j : atOnce;
        bySize[static_cast<std::size_t>(n - 1)](first + j * stride, stride, lo + j, hi + j, weights,
                                                sums + j);
    }
}

} // namespace
} // namespace vokarin::odds::row_sums
