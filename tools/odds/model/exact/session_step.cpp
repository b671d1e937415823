#include "tools/odds/model/exact/session_step.h"

#include "game/pay_table.h"
#include "game/spin_outcome.h"
#include "tools/odds/model/exact/long_run.h"
#include "tools/odds/model/exact/spin_transitions.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace vokarin::odds {
namespace {

// Counters far enough above the start that the chain (see long_run) almost
// never gets there, and coins far above the start likewise.
constexpr std::int32_t spreadHeadroom = 512;
constexpr std::int32_t coinHeadroom = 4000;
// Coin rows holding less probability than this are dropped (and counted).
constexpr double smallestRow = 1e-16;
constexpr double smallestCell = 1e-20;

// to[s + step] += from[s] * weights[s] for s = lo..hi; `to` is a row of
// another grid than `from`, so the loop vectorises without overlap checks.
void addShifted(double* __restrict to, const double* __restrict from,
                const double* __restrict weights, std::int32_t lo, std::int32_t hi,
                std::int32_t step) {
    for (std::int32_t s = lo; s <= hi; ++s) {
        to[s + step] += from[s] * weights[s];
    }
}

// Whether any of the eight cells from `at` holds at least `least`: their
// largest, taken two at a time in vector registers, against it.
bool anyOfEightHolds(const double* at, double least) {
    using Pair = double __attribute__((vector_size(16)));
    std::array<Pair, 4> pairs{};
    std::memcpy(pairs.data(), at, sizeof pairs);
    const Pair low = pairs[0] > pairs[1] ? pairs[0] : pairs[1];
    const Pair high = pairs[2] > pairs[3] ? pairs[2] : pairs[3];
    const Pair most = low > high ? low : high;
    return most[0] >= least || most[1] >= least;
}

// The first counter of lo..hi whose cell holds at least `least` (hi + 1:
// none), and the last (lo - 1: none), eight cells at a look before one is
// picked.
std::int32_t firstHolding(const double* cells, std::int32_t lo, std::int32_t hi, double least) {
    while (lo + 7 <= hi && !anyOfEightHolds(cells + lo, least)) {
        lo += 8;
    }
    while (lo <= hi && cells[lo] < least) {
        ++lo;
    }
    return lo;
}

std::int32_t lastHolding(const double* cells, std::int32_t lo, std::int32_t hi, double least) {
    while (hi - 7 >= lo && !anyOfEightHolds(cells + hi - 7, least)) {
        hi -= 8;
    }
    while (hi >= lo && cells[hi] < least) {
        --hi;
    }
    return hi;
}

std::size_t roundUp(std::size_t n, std::size_t unit) {
    return (n + unit - 1) / unit * unit;
}

// Asks Linux to back the whole 2 MB pages within `bytes` at `at` with huge
// pages, where the system leaves that to the program. The grids are
// untouched when allocated: a band that reads a page first maps the shared
// zero page, and its first write then replaces it, which on several threads
// stops every one of them to flush its address cache. Huge pages make that
// once every 2 MB instead of every 4 kB (1000 coins on 15 threads: about
// 0.47 s to 0.41 s), for 2 to 4 MB more memory. Only a hint: where it is
// refused, or elsewhere than Linux, the grid works as before.
void adviseHugePages([[maybe_unused]] void* at, [[maybe_unused]] std::size_t bytes) {
#ifdef __linux__
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t from = roundUp(begin, huge);
    const std::uintptr_t to = (begin + bytes) / huge * huge;
    if (to > from) {
        madvise(static_cast<char*>(at) + (from - begin), to - from, MADV_HUGEPAGE);
    }
#endif
}

} // namespace

std::vector<SessionChain::Move> SessionChain::buildMoves(std::int32_t spreads) {
    std::vector<SessionChain::Move> moves(payTable.size() + 1);
    for (SessionChain::Move& move : moves) {
        move.probability.assign(static_cast<std::size_t>(spreads), 0.0);
    }
    std::vector<bool> seen(moves.size(), false);
    std::vector<Transition> transitions;
    for (std::int32_t s = 1; s < spreads; ++s) {
        spinTransitions(s, transitions);
        for (const Transition& t : transitions) {
            const std::size_t index = static_cast<std::size_t>(t.row) + 1;
            SessionChain::Move& move = moves[index];
            const PayRow* win =
                t.row == losingRow ? nullptr : &payTable[static_cast<std::size_t>(t.row)];
            const bool resets = win != nullptr && win->resetsSpread;
            if (!seen[index]) {
                seen[index] = true;
                move.coinChange = settleCoins(0, win);
                move.resets = resets;
                move.spreadTarget = t.spreadAfter;
                move.spreadStep = t.spreadAfter - s;
            }
            const bool fits =
                resets ? t.spreadAfter == move.spreadTarget : t.spreadAfter - s == move.spreadStep;
            if (!fits) {
                throw std::logic_error("a pay row moves the counter differently at " +
                                       std::to_string(s));
            }
            move.probability[static_cast<std::size_t>(s)] += t.probability;
        }
    }
    return moves;
}

std::int32_t SessionChain::leadOf(const std::vector<Move>& moves) {
    std::int32_t lead = 0;
    for (const Move& move : moves) {
        if (!move.resets) {
            lead = std::max(lead, move.spreadStep);
        }
    }
    return lead;
}

std::int32_t SessionChain::mostCoinsWon(const std::vector<Move>& moves) {
    std::int32_t most = 0;
    for (const Move& move : moves) {
        most = std::max(most, move.coinChange);
    }
    return most;
}

std::int32_t SessionChain::tailOf(const std::vector<Move>& moves) {
    std::int32_t tail = 0;
    for (const Move& move : moves) {
        if (!move.resets) {
            tail = std::max(tail, -move.spreadStep);
        }
    }
    return tail;
}

SessionChain::Grid::Grid(std::int32_t coinRows, std::int32_t spreads, std::int32_t lead,
                         std::int32_t tail, std::int32_t rowsBelow, std::int32_t rowsAbove)
    : spreads_(spreads), stride_(static_cast<std::ptrdiff_t>(roundUp(
                             static_cast<std::size_t>(lead) + static_cast<std::size_t>(spreads) +
                                 static_cast<std::size_t>(tail),
                             8))),
      low_(static_cast<std::size_t>(coinRows), spreads),
      high_(static_cast<std::size_t>(coinRows), -1) {
    // Room for the rows below and above, the lead of the lowest row, each
    // row's stride, and counter 0 moved on to a cache line's start.
    const std::size_t below =
        static_cast<std::size_t>(rowsBelow) * static_cast<std::size_t>(stride_);
    const std::size_t count =
        below + static_cast<std::size_t>(lead) + 7 +
        static_cast<std::size_t>(coinRows + rowsAbove) * static_cast<std::size_t>(stride_);
    storage_.reset(static_cast<double*>(std::calloc(count, sizeof(double))));
    if (!storage_) {
        throw std::bad_alloc();
    }
    adviseHugePages(storage_.get(), count * sizeof(double));
    double* const zero = storage_.get() + below + lead;
    const auto at = reinterpret_cast<std::uintptr_t>(zero);
    cells_ = zero + (roundUp(at, 64) - at) / sizeof(double);
}

void SessionChain::Grid::widen(std::int32_t coins, std::int32_t low, std::int32_t high) {
    const auto c = static_cast<std::size_t>(coins);
    low_[c] = std::min(low_[c], low);
    high_[c] = std::max(high_[c], high);
}

void SessionChain::Grid::clearRowOutside(std::int32_t coins, std::int32_t lo, std::int32_t hi) {
    double* cells = row(coins);
    const std::int32_t low = this->low(coins);
    const std::int32_t high = this->high(coins);
    // Below lo, then above hi, each an empty range where the row has no
    // cells there.
    const std::int32_t belowEnd = lo > hi ? high + 1 : std::min(high + 1, lo);
    std::fill(cells + low, cells + std::max(low, belowEnd), 0.0);
    if (lo <= hi) {
        const std::int32_t aboveStart = std::max(low, hi + 1);
        std::fill(cells + aboveStart, cells + std::max(aboveStart, high + 1), 0.0);
    }
    low_[static_cast<std::size_t>(coins)] = spreads_;
    high_[static_cast<std::size_t>(coins)] = -1;
}

void SessionChain::Grid::clearRow(std::int32_t coins) {
    double* cells = row(coins);
    for (std::int32_t s = low(coins); s <= high(coins); ++s) {
        cells[s] = 0.0;
    }
    low_[static_cast<std::size_t>(coins)] = spreads_;
    high_[static_cast<std::size_t>(coins)] = -1;
}

SessionChain::SessionChain(std::int32_t coins, std::int32_t spread, std::uint64_t spinLimit,
                           double openLimit, SessionKernel kernel)
    : spinLimit_(spinLimit), openLimit_(openLimit),
      spreads_(std::max(spread, settledChainBound) + spreadHeadroom),
      coinRows_(coins + coinHeadroom), moves_(buildMoves(spreads_)), lead_(leadOf(moves_)),
      tail_(tailOf(moves_)), fusedRow_(fusedRowFunction(kernel)),
      bandHeight_(fusedBandRows(kernel)), rowSums_(rowSumsFunction(kernel)),
      noWeights_(static_cast<std::size_t>(spreads_), 0.0),
      // A band's rows come from up to the most coins a spin wins below it
      // and one coin (a loss) above it.
      grids_{Grid(coinRows_, spreads_, lead_, tail_, mostCoinsWon(moves_), 1),
             Grid(coinRows_, spreads_, lead_, tail_, mostCoinsWon(moves_), 1)},
      plans_{std::vector<RowPlan>(static_cast<std::size_t>(coinRows_)),
             std::vector<RowPlan>(static_cast<std::size_t>(coinRows_))},
      targets_{std::vector<std::array<std::int32_t, 2>>(static_cast<std::size_t>(coinRows_)),
               std::vector<std::array<std::int32_t, 2>>(static_cast<std::size_t>(coinRows_))},
      sources_{std::vector<Source>(static_cast<std::size_t>(coinRows_)),
               std::vector<Source>(static_cast<std::size_t>(coinRows_))} {
    for (Move& move : moves_) {
        move.padded.assign(static_cast<std::size_t>(lead_) + static_cast<std::size_t>(spreads_) +
                               static_cast<std::size_t>(tail_),
                           0.0);
        std::copy(move.probability.begin(), move.probability.end(), move.padded.begin() + lead_);
    }
    // Each cell adds its terms by the move that adds the most coins first
    // (ties in the table's order), that is by the coin row they come from,
    // lowest first.
    for (std::size_t m = 0; m < moves_.size(); ++m) {
        pullOrder_.push_back(m);
    }
    std::stable_sort(pullOrder_.begin(), pullOrder_.end(), [this](std::size_t a, std::size_t b) {
        return moves_[a].coinChange > moves_[b].coinChange;
    });
    resetMove_ = moves_.size();
    for (std::size_t m : pullOrder_) {
        if (moves_[m].resets) {
            resetMove_ = m;
            break;
        }
    }
    now().row(coins)[spread] = 1.0;
    now().widen(coins, spread, spread);
    lowCoins_ = coins;
    highCoins_ = coins;
    planRows(now(), static_cast<std::size_t>(current_), coins, 1);
    startSpin();
    if (!finished_ && phaseRows_ == 0) {
        finishSpin();
    }
}

// Rows first.. of the next grid: cleared of what they held two spins ago,
// then those the spin moves anything into filled, a band at a time, and
// planned.
void SessionChain::moveRows(std::int32_t first, std::int32_t count) {
    Grid& into = next();
    const std::int32_t end = first + count;
    const std::int32_t low = std::max(first, targetLow_);
    const std::int32_t high = std::min(end - 1, targetHigh_);
    // The fused kernels clear the rows they fill themselves: what a band
    // writes need not be cleared first.
    for (std::int32_t r = first; r < end; ++r) {
        if (fusedRow_ == nullptr || r < low || r > high) {
            into.clearRow(r);
        }
    }
    for (std::int32_t r = low; r <= high; r += bandHeight_) {
        const std::int32_t rows = std::min(bandHeight_, high - r + 1);
        if (fusedRow_ != nullptr) {
            pullBand(r, rows, into);
        } else {
            for (std::int32_t j = 0; j < rows; ++j) {
                pull(r + j, into);
            }
        }
        planRows(into, static_cast<std::size_t>(1 - current_), r, rows);
    }
}

void SessionChain::finishSpin() {
    do {
        if (bookingPending_) {
            bookSpin();
        }
        current_ = 1 - current_;
        lowCoins_ = targetLow_;
        highCoins_ = targetHigh_;
        startSpin();
    } while (!finished_ && phaseRows_ == 0);
}

SessionOutcome SessionChain::outcome() && {
    out_.unfinished = std::max(0.0, open_ - out_.neglected);
    return std::move(out_);
}

// The plan of coin row c of the current grid if the row moves on this spin;
// nullptr for a row outside the grid's rows or one that is dropped.
const SessionChain::Source* SessionChain::activeSource(std::int32_t c) const {
    if (c < lowCoins_ || c > highCoins_) {
        return nullptr;
    }
    const Source& source =
        sources_[static_cast<std::size_t>(current_)][static_cast<std::size_t>(c)];
    return source.low <= source.high ? &source : nullptr;
}

// Everything the current grid's rows move into coin row r of `into`.
void SessionChain::pull(std::int32_t r, Grid& into) {
    double* cells = into.row(r);
    for (std::size_t m : pullOrder_) {
        const Move& move = moves_[m];
        const std::int32_t c = r - move.coinChange;
        const Source* planned = activeSource(c);
        if (planned == nullptr) {
            continue;
        }
        const Source& source = *planned;
        const double* from = now().row(c);
        const double* p = move.probability.data();
        const std::int32_t lo = source.low;
        const std::int32_t hi = source.high;
        if (move.resets) {
            double sum = 0;
            if (m == resetMove_) {
                sum = source.resetSum;
            } else {
                for (std::int32_t s = lo; s <= hi; ++s) {
                    sum += from[s] * p[s];
                }
            }
            cells[move.spreadTarget] += sum;
            into.widen(r, move.spreadTarget, move.spreadTarget);
        } else {
            // A loss from 1 cannot happen (its probability is 0), so no
            // counter falls below 1; counters pushed past the grid's top are
            // dropped (plan counts them).
            const std::int32_t step = move.spreadStep;
            const std::int32_t bottom = std::max(lo, 1 - step);
            const std::int32_t top = std::min(hi, spreads_ - 1 - step);
            addShifted(cells, from, p, bottom, top, step);
            if (bottom <= top) {
                into.widen(r, bottom + step, top + step);
            }
        }
    }
}

// What pull does for rows first..first + rows - 1 (at most the kernel's
// band height), with every shifting move added to a cell at once: the terms
// of a cell in the same order, and a move whose counters do not reach a cell
// adding exactly 0 there (its source cells outside the row's range are 0,
// and so is every cell of a row that does not move on or lies outside the
// current grid's rows), so every cell comes out bit for bit as pull leaves
// it, and the cells a row's moves do not reach stay 0. The cell a reset
// lands on takes its sum between the shifted terms, so that cell is added
// up again in pull's order.
void SessionChain::pullBand(std::int32_t first, std::int32_t rows, Grid& into) {
    std::array<BandTerm, payTable.size() + 1> terms{};
    std::array<std::int32_t, bandRows> rowLow{};
    std::array<std::int32_t, bandRows> rowHigh{};
    for (std::int32_t j = 0; j < rows; ++j) {
        rowLow[static_cast<std::size_t>(j)] = spreads_;
        rowHigh[static_cast<std::size_t>(j)] = -1;
    }
    std::int32_t count = 0;
    std::int32_t lo = spreads_;
    std::int32_t hi = -1;
    for (std::size_t m : pullOrder_) {
        const Move& move = moves_[m];
        if (move.resets) {
            continue;
        }
        bool reaches = false;
        for (std::int32_t j = 0; j < rows; ++j) {
            const auto jj = static_cast<std::size_t>(j);
            const Source* source = activeSource(first + j - move.coinChange);
            if (source == nullptr) {
                continue;
            }
            const std::int32_t bottom = std::max(source->low + move.spreadStep, 1);
            const std::int32_t top = std::min(source->high + move.spreadStep, spreads_ - 1);
            if (bottom > top) {
                continue;
            }
            rowLow[jj] = std::min(rowLow[jj], bottom);
            rowHigh[jj] = std::max(rowHigh[jj], top);
            reaches = true;
        }
        if (reaches) {
            terms[static_cast<std::size_t>(count++)] = BandTerm{
                move.padded.data() + lead_, now().row(first - move.coinChange), move.spreadStep};
        }
    }
    for (std::int32_t j = 0; j < rows; ++j) {
        lo = std::min(lo, rowLow[static_cast<std::size_t>(j)]);
        hi = std::max(hi, rowHigh[static_cast<std::size_t>(j)]);
    }
    for (std::int32_t j = 0; j < rows; ++j) {
        into.clearRowOutside(first + j, lo, hi);
    }
    if (count > 0) {
        fusedRow_(Band{into.row(first), into.stride(), rows, lo, hi}, terms.data(), count);
    }
    for (std::int32_t j = 0; j < rows; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        if (rowLow[jj] <= rowHigh[jj]) {
            into.widen(first + j, rowLow[jj], rowHigh[jj]);
        }
    }
    landResets(first, rows, into);
}

// The cells of rows first..first + rows - 1 of `into` that resetting moves
// land on, added up again in pull's order.
void SessionChain::landResets(std::int32_t first, std::int32_t rows, Grid& into) {
    for (std::size_t m : pullOrder_) {
        const Move& move = moves_[m];
        if (!move.resets) {
            continue;
        }
        std::array<bool, bandRows> lands{};
        bool any = false;
        for (std::int32_t j = 0; j < rows; ++j) {
            lands[static_cast<std::size_t>(j)] =
                activeSource(first + j - move.coinChange) != nullptr;
            any = any || lands[static_cast<std::size_t>(j)];
        }
        if (!any) {
            continue;
        }
        std::array<double, bandRows> sums{};
        cellsInPullOrder(first, rows, move.spreadTarget, lands.data(), sums.data());
        for (std::int32_t j = 0; j < rows; ++j) {
            if (lands[static_cast<std::size_t>(j)]) {
                into.row(first + j)[move.spreadTarget] = sums[static_cast<std::size_t>(j)];
                into.widen(first + j, move.spreadTarget, move.spreadTarget);
            }
        }
    }
}

// Cell `target` of each row first + j of the next grid for which lands[j],
// into sums[j] (0 at first), its terms added as pull adds them: the shifted
// moves that reach it and the resets that land on it. The rows go side by
// side, each its own chain of additions.
void SessionChain::cellsInPullOrder(std::int32_t first, std::int32_t rows, std::int32_t target,
                                    const bool* lands, double* sums) {
    for (std::size_t m : pullOrder_) {
        const Move& move = moves_[m];
        const double* p = move.probability.data();
        for (std::int32_t j = 0; j < rows; ++j) {
            const std::int32_t c = first + j - move.coinChange;
            const Source* planned = lands[j] ? activeSource(c) : nullptr;
            if (planned == nullptr) {
                continue;
            }
            const Source& source = *planned;
            const double* from = now().row(c);
            if (!move.resets) {
                const std::int32_t s = target - move.spreadStep;
                if (s >= std::max(source.low, 1 - move.spreadStep) &&
                    s <= std::min(source.high, spreads_ - 1 - move.spreadStep)) {
                    sums[j] += from[s] * p[s];
                }
            } else if (move.spreadTarget == target && m == resetMove_) {
                sums[j] += source.resetSum;
            } else if (move.spreadTarget == target) {
                double taken = 0;
                for (std::int32_t s = source.low; s <= source.high; ++s) {
                    taken += from[s] * p[s];
                }
                sums[j] += taken;
            }
        }
    }
}

// Plans rows first..first + rows - 1 of `grid` (at most bandRows), whose
// plans are plans_[which]: each row trimmed, then the rows summed side by
// side, then each settled.
//
// Each plan is drawn up in a draft of this thread's own and copied into
// plans_ in one go once its row is settled. The booking, on another
// thread, read the plan's cache lines the spin before; written a value at
// a time while the row was trimmed and settled, they held up the row's
// own work (on 2 threads trimming took twice as long as on one), most
// likely as each write waited for its line to come back from the other
// core; written together at the end, the lines are fetched side by side.
// 1000 coins: 3 to 6% faster on 2 threads, 7 to 9% on 4 and up to 4% on
// 15, for 3 to 4% slower on one, which copies what it wrote.
void SessionChain::planRows(Grid& grid, std::size_t which, std::int32_t first, std::int32_t rows) {
    thread_local std::array<RowPlan, bandRows> drafts;
    std::array<std::int32_t, bandRows> lo{};
    std::array<std::int32_t, bandRows> hi{};
    std::array<bool, bandRows> empty{};
    std::array<RowSums, bandRows> sums{};
    for (std::int32_t j = 0; j < rows; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        empty[jj] = !trim(grid, first + j, drafts[jj], lo[jj], hi[jj]);
    }
    const double* resetWeights =
        resetMove_ < moves_.size() ? moves_[resetMove_].probability.data() : noWeights_.data();
    rowSums_(grid.row(first), grid.stride(), rows, lo.data(), hi.data(), resetWeights, sums.data());
    for (std::int32_t j = 0; j < rows; ++j) {
        const auto jj = static_cast<std::size_t>(j);
        const auto row = static_cast<std::size_t>(first) + jj;
        const Settled settled = empty[jj]
                                    ? droppedRow()
                                    : settle(grid, first + j, drafts[jj], lo[jj], hi[jj], sums[jj]);
        plans_[which][row] = drafts[jj];
        targets_[which][row] = settled.targets;
        sources_[which][row] = settled.source;
    }
}

// Starts the row's plan: trims its ends where next to nothing is left and
// lists the cells trimmed as dropped; lo..hi are the counters left (lo >
// hi: none). Returns false for a row that held nothing (lo..hi empty): its
// plan is complete, the row dropped.
bool SessionChain::trim(Grid& grid, std::int32_t c, RowPlan& p, std::int32_t& lo,
                        std::int32_t& hi) const {
    p.active = false;
    p.dropped.clear();
    p.ended = 0;
    lo = grid.low(c);
    hi = grid.high(c);
    if (lo > hi) {
        lo = spreads_;
        hi = -1;
        return false;
    }
    // The ends' cells go to dropped in the order they are trimmed (the low
    // end upwards, then the high end downwards), copied in one go each.
    double* cells = grid.row(c);
    const std::int32_t oldLo = lo;
    lo = firstHolding(cells, lo, hi, smallestCell);
    p.dropped.insert(p.dropped.end(), cells + oldLo, cells + lo);
    std::fill(cells + oldLo, cells + lo, 0.0);
    const std::int32_t oldHi = hi;
    hi = lastHolding(cells, lo, hi, smallestCell);
    p.dropped.insert(p.dropped.end(), std::make_reverse_iterator(cells + oldHi + 1),
                     std::make_reverse_iterator(cells + hi + 1));
    std::fill(cells + hi + 1, cells + oldHi + 1, 0.0);
    return true;
}

// Ends the plan of a trimmed row holding the cells lo..hi (`sums` their
// sums): drops it if it holds too little, and lists what the spin will drop
// from it: probability carried past the grid's top coin row or top counter.
// Returns what the spin's setup and the bands need of the row; p keeps only
// what the booking reads.
SessionChain::Settled SessionChain::settle(Grid& grid, std::int32_t c, RowPlan& p, std::int32_t lo,
                                           std::int32_t hi, const RowSums& sums) const {
    double* cells = grid.row(c);
    if (sums.mass < smallestRow) {
        p.dropped.push_back(sums.mass);
        // A band reads the row as it reads any other: it must hold nothing.
        std::fill(cells + lo, cells + std::max(lo, hi + 1), 0.0);
        return droppedRow();
    }
    double ended = 0;
    std::int32_t targetLow = coinRows_;
    std::int32_t targetHigh = 0;
    for (const Move& move : moves_) {
        const double* pr = move.probability.data();
        const std::int32_t to = c + move.coinChange;
        if (to == 0) {
            for (std::int32_t s = lo; s <= hi; ++s) {
                ended += cells[s] * pr[s];
            }
            continue;
        }
        if (to >= coinRows_) {
            for (std::int32_t s = lo; s <= hi; ++s) {
                p.dropped.push_back(cells[s] * pr[s]);
            }
            continue;
        }
        if (!move.resets) {
            const std::int32_t step = move.spreadStep;
            const std::int32_t bottom = std::max(lo, 1 - step);
            const std::int32_t top = std::min(hi, spreads_ - 1 - step);
            for (std::int32_t s = std::max(bottom, top + 1); s <= hi; ++s) {
                p.dropped.push_back(cells[s] * pr[s]);
            }
        }
        targetLow = std::min(targetLow, to);
        targetHigh = std::max(targetHigh, to);
    }
    p.active = true;
    p.ended = ended;
    return Settled{{targetLow, targetHigh}, Source{lo, hi, sums.weighted}};
}

// Sets up spin n on the current grid: the rows of the next grid it visits,
// its booking left pending (bookSpin); or finishes when the session is
// followed far enough. The grid may also run empty once all that is left has
// been dropped as negligible. Needs the spin before booked.
void SessionChain::startSpin() {
    if (n_ > spinLimit_ || open_ < openLimit_ || lowCoins_ > highCoins_) {
        finished_ = true;
        bookingPending_ = false;
        phaseLow_ = 0;
        phaseRows_ = 0;
        return;
    }
    const auto& targets = targets_[static_cast<std::size_t>(current_)];
    targetLow_ = coinRows_;
    targetHigh_ = 0;
    for (std::int32_t c = lowCoins_; c <= highCoins_; ++c) {
        const std::array<std::int32_t, 2>& t = targets[static_cast<std::size_t>(c)];
        targetLow_ = std::min(targetLow_, t[0]);
        targetHigh_ = std::max(targetHigh_, t[1]);
    }
    bookingPending_ = true;
    // The next grid's rows: those the spin moves into, and those it held two
    // spins ago, to be cleared.
    std::int32_t low = targetLow_;
    std::int32_t high = targetHigh_;
    if (staleLow_ <= staleHigh_) {
        low = std::min(low, staleLow_);
        high = std::max(high, staleHigh_);
    }
    staleLow_ = lowCoins_;
    staleHigh_ = highCoins_;
    phaseLow_ = low;
    phaseRows_ = std::max(0, high - low + 1);
}

// Books spin n on the current grid's plans: what it ends and drops, in row
// order.
void SessionChain::bookSpin() {
    // A row's values take a row's additions or so to add, and fetching a
    // line another core wrote takes longer: on 4 and 15 threads, fetching
    // 16 and 8 rows ahead instead of 4 and 2 made a session of 1000 coins
    // about 5% faster; 32 and 16 no faster again.
    constexpr std::int32_t planAhead = 16;
    constexpr std::int32_t valuesAhead = 8;
    const std::vector<RowPlan>& plans = plans_[static_cast<std::size_t>(current_)];
    double ended = 0;
    for (std::int32_t c = lowCoins_; c <= highCoins_; ++c) {
        // The sum is one chain of additions, row after row; what it reads
        // was mostly written by other threads, each row's values somewhere
        // else. So the rows ahead are fetched while it adds: the plans
        // planAhead rows ahead, and the values of the row valuesAhead
        // ahead, whose plan came that many rows ago.
        if (c + planAhead <= highCoins_) {
            __builtin_prefetch(&plans[static_cast<std::size_t>(c) + std::size_t{planAhead}]);
        }
        if (c + valuesAhead <= highCoins_) {
            const std::vector<double>& ahead =
                plans[static_cast<std::size_t>(c) + std::size_t{valuesAhead}].dropped;
            for (std::size_t i = 0; i < ahead.size(); i += 8) {
                __builtin_prefetch(ahead.data() + i);
            }
        }
        const RowPlan& p = plans[static_cast<std::size_t>(c)];
        for (double d : p.dropped) {
            out_.neglected += d;
        }
        if (p.active) {
            ended += p.ended;
        }
    }
    out_.lengthProbability.push_back(ended);
    open_ -= ended;
    out_.spinsFollowed = n_;
    ++n_;
    bookingPending_ = false;
}

} // namespace vokarin::odds
