#include "session.h"

#include "game/pay_table.h"
#include "game/spin_outcome.h"
#include "long_run.h"
#include "spin_transitions.h"
#include "statistics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace vokarin::odds {
namespace {

// Counters far enough above the start that the chain (see long_run) almost
// never gets there, and coins far above the start likewise.
constexpr std::int32_t spreadHeadroom = 512;
constexpr std::int32_t coinHeadroom = 4000;
// Coin rows holding less probability than this are dropped (and counted).
constexpr double smallestRow = 1e-16;
constexpr double smallestCell = 1e-20;

// What a spin does from each counter, one array per pay row: each pay row
// moves the counter by the same step whatever the face and offset that hit
// it (or resets it), so a whole row of the grid moves as one shifted copy.
struct MoveTable {
    struct Row {
        std::int32_t coinChange = 0;
        bool resets = false;
        std::int32_t spreadTarget = 0;   // where a reset leaves the counter
        std::int32_t spreadStep = 0;     // otherwise: counter after minus before
        std::vector<double> probability; // by counter before the spin
    };
    std::vector<Row> rows; // the losing spin first, then the pay rows
};

MoveTable buildMoves(std::int32_t spreads) {
    MoveTable table;
    table.rows.resize(payTable.size() + 1);
    for (MoveTable::Row& row : table.rows) {
        row.probability.assign(static_cast<std::size_t>(spreads), 0.0);
    }
    std::vector<bool> seen(table.rows.size(), false);
    std::vector<Transition> transitions;
    for (std::int32_t s = 1; s < spreads; ++s) {
        spinTransitions(s, transitions);
        for (const Transition& t : transitions) {
            const std::size_t index = static_cast<std::size_t>(t.row) + 1;
            MoveTable::Row& row = table.rows[index];
            const bool resets =
                t.row != losingRow && payTable[static_cast<std::size_t>(t.row)].resetsSpread;
            if (!seen[index]) {
                seen[index] = true;
                row.coinChange = settleCoins(
                    0, t.row == losingRow ? nullptr : &payTable[static_cast<std::size_t>(t.row)]);
                row.resets = resets;
                row.spreadTarget = t.spreadAfter;
                row.spreadStep = t.spreadAfter - s;
            }
            const bool fits =
                resets ? t.spreadAfter == row.spreadTarget : t.spreadAfter - s == row.spreadStep;
            if (!fits) {
                throw std::logic_error("a pay row moves the counter differently at " +
                                       std::to_string(s));
            }
            row.probability[static_cast<std::size_t>(s)] += t.probability;
        }
    }
    return table;
}

// The probability of each (coins, counter) pair; each coin row keeps the
// range of counters that may hold any.
class Grid {
public:
    Grid(std::int32_t coinRows, std::int32_t spreads)
        : spreads_(spreads),
          cells_(static_cast<std::size_t>(coinRows) * static_cast<std::size_t>(spreads), 0.0),
          low_(static_cast<std::size_t>(coinRows), spreads),
          high_(static_cast<std::size_t>(coinRows), -1) {}

    double* row(std::int32_t coins) {
        return cells_.data() + static_cast<std::size_t>(coins) * static_cast<std::size_t>(spreads_);
    }
    void widen(std::int32_t coins, std::int32_t low, std::int32_t high) {
        low_[static_cast<std::size_t>(coins)] =
            std::min(low_[static_cast<std::size_t>(coins)], low);
        high_[static_cast<std::size_t>(coins)] =
            std::max(high_[static_cast<std::size_t>(coins)], high);
    }
    [[nodiscard]] std::int32_t low(std::int32_t coins) const {
        return low_[static_cast<std::size_t>(coins)];
    }
    [[nodiscard]] std::int32_t high(std::int32_t coins) const {
        return high_[static_cast<std::size_t>(coins)];
    }
    void clearRow(std::int32_t coins) {
        double* cells = row(coins);
        for (std::int32_t s = low(coins); s <= high(coins); ++s) {
            cells[s] = 0.0;
        }
        low_[static_cast<std::size_t>(coins)] = spreads_;
        high_[static_cast<std::size_t>(coins)] = -1;
    }

private:
    std::int32_t spreads_;
    std::vector<double> cells_;
    std::vector<std::int32_t> low_;
    std::vector<std::int32_t> high_;
};

// Tells the processor that this is a wait loop.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// What a coin row of the grid does on the coming spin, as far as the row
// alone decides it. Worked out as soon as the row is complete, by whoever
// completed it, so that the spin itself only moves probability.
struct RowPlan {
    bool active = false;          // the row moves on; otherwise it is dropped
    std::int32_t low = 0;         // the counters that hold any, once the ends
    std::int32_t high = -1;       // of next to nothing are trimmed
    std::vector<double> dropped;  // what the spin drops from the row, in order
    double ended = 0;             // what the spin ends: losses from one coin
    std::int32_t targetLow = 0;   // the coin rows the row moves into
    std::int32_t targetHigh = -1; // (within the grid)
};

// The spins of a session, one after the other; within a spin the coin rows
// of the next grid are computed on all threads. Each cell of the next grid
// adds its terms in the same order as a single thread would (by the coin
// row they come from, lowest first), and every figure summed over rows
// (what ended, what was dropped) is summed in row order once all rows are
// in, so the result is the same bit for bit on any number of threads.
class SessionSteps {
public:
    SessionSteps(std::int32_t coins, std::int32_t spread, std::uint64_t spinLimit, double openLimit,
                 unsigned threads)
        : spinLimit_(spinLimit), openLimit_(openLimit),
          spreads_(std::max(spread, settledChainBound) + spreadHeadroom),
          coinRows_(coins + coinHeadroom),
          moves_(buildMoves(spreads_)), grids_{Grid(coinRows_, spreads_),
                                               Grid(coinRows_, spreads_)},
          plans_{std::vector<RowPlan>(static_cast<std::size_t>(coinRows_)),
                 std::vector<RowPlan>(static_cast<std::size_t>(coinRows_))},
          blocks_(threads) {
        // One thread moving row after row adds into each cell the terms of
        // the lowest source row first; pulling into a row, that is the move
        // that adds the most coins first (ties in the table's order).
        for (std::size_t m = 0; m < moves_.rows.size(); ++m) {
            pullOrder_.push_back(m);
        }
        std::stable_sort(pullOrder_.begin(), pullOrder_.end(),
                         [this](std::size_t a, std::size_t b) {
                             return moves_.rows[a].coinChange > moves_.rows[b].coinChange;
                         });
        resetMove_ = moves_.rows.size();
        for (std::size_t m : pullOrder_) {
            if (moves_.rows[m].resets) {
                resetMove_ = m;
                break;
            }
        }
        now().row(coins)[spread] = 1.0;
        now().widen(coins, spread, spread);
        lowCoins_ = coins;
        highCoins_ = coins;
        plan(now(), coins, plans_[current_][static_cast<std::size_t>(coins)]);
        startSpin();
        publish();
    }

    // Called on thread t (0..threads - 1; the calling thread is one of
    // them) until the session is followed to its end. Each thread has a
    // block of the spin's rows, the same part of the grid from spin to spin
    // so that the rows it reads are mostly still in its own cache; it takes
    // them a few at a time, then helps with the others' blocks. Whoever
    // completes the spin's last row books the spin and hands out the next,
    // so a thread that is late holds up nobody unless it holds rows.
    // NOLINTNEXTLINE(readability-function-cognitive-complexity): the scheduler's one loop.
    void run(unsigned t) {
        const auto threads = static_cast<unsigned>(blocks_.size());
        for (;;) {
            const std::uint32_t seen = generation_.load(std::memory_order_acquire);
            if (finished_.load(std::memory_order_acquire)) {
                return;
            }
            std::int32_t handled = 0;
            for (unsigned k = 0; k < threads; ++k) {
                std::atomic<std::uint64_t>& take = blocks_[(t + k) % threads].take;
                for (;;) {
                    const std::uint64_t word =
                        take.fetch_add(rowsPerTake, std::memory_order_acquire);
                    const std::int32_t high = static_cast<std::int32_t>(word >> 32) - 1;
                    const auto first = static_cast<std::int32_t>(word & 0xffffffffU);
                    if (first > high) {
                        break;
                    }
                    const std::int32_t last = std::min(high, first + rowsPerTake - 1);
                    if (last == first + rowsPerTake - 1) {
                        moveRows(first);
                    } else {
                        for (std::int32_t r = first; r <= last; ++r) {
                            moveRow(r);
                        }
                    }
                    handled += last - first + 1;
                }
            }
            if (handled > 0) {
                const std::int32_t rows = phaseRows_;
                if (done_.fetch_add(handled, std::memory_order_acq_rel) + handled == rows) {
                    finishSpin();
                    continue;
                }
            }
            // The next spin usually comes within microseconds: wait for it
            // awake for a moment, then give the core to others for a while
            // before sleeping.
            for (int i = 0; i < spinsAwake && generation_.load(std::memory_order_acquire) == seen;
                 ++i) {
                relax();
            }
            for (int i = 0; i < yieldsAwake && generation_.load(std::memory_order_acquire) == seen;
                 ++i) {
                std::this_thread::yield();
            }
            generation_.wait(seen, std::memory_order_acquire);
        }
    }

    // Once every row of the next grid is in: makes it the current grid,
    // books the spin on it and hands out the next spin's rows; or finishes.
    void finishSpin() {
        current_ = 1 - current_;
        lowCoins_ = targetLow_;
        highCoins_ = targetHigh_;
        startSpin();
        publish();
    }

    SessionOutcome outcome() && {
        out_.unfinished = std::max(0.0, open_ - out_.neglected);
        return std::move(out_);
    }

private:
    static constexpr std::int32_t rowsPerTake = 4;
    static constexpr int spinsAwake = 256;
    static constexpr int yieldsAwake = 64;

    // Row r of the next grid: cleared of what it held two spins ago, then,
    // if the spin moves anything into it, filled and planned.
    void moveRow(std::int32_t r) {
        Grid& into = next();
        into.clearRow(r);
        if (isTarget(r)) {
            pull(r, into);
            plan(into, r, plans_[1 - current_][static_cast<std::size_t>(r)]);
        }
    }

    // Rows first.. first + rowsPerTake - 1 as that many calls of moveRow
    // would do them, with the long sums of the rows (the resetting move's,
    // the row masses) added up side by side, each in its own order, so that
    // they overlap in time.
    void moveRows(std::int32_t first) {
        for (std::int32_t i = 0; i < rowsPerTake; ++i) {
            if (!isTarget(first + i)) {
                for (std::int32_t k = 0; k < rowsPerTake; ++k) {
                    moveRow(first + k);
                }
                return;
            }
        }
        Grid& into = next();
        std::array<SumSource, rowsPerTake> resets;
        for (std::int32_t i = 0; i < rowsPerTake; ++i) {
            into.clearRow(first + i);
            resets[static_cast<std::size_t>(i)] = resetSource(first + i);
        }
        std::array<double, rowsPerTake> resetSums{};
        addUpSideBySide<true>(resets, resetSums);
        for (std::int32_t i = 0; i < rowsPerTake; ++i) {
            const auto k = static_cast<std::size_t>(i);
            pull(first + i, into, resets[k].cells != nullptr ? &resetSums[k] : nullptr);
        }
        std::array<SumSource, rowsPerTake> rows;
        std::array<bool, rowsPerTake> present{};
        for (std::int32_t i = 0; i < rowsPerTake; ++i) {
            const auto k = static_cast<std::size_t>(i);
            std::int32_t lo = 0;
            std::int32_t hi = -1;
            present[k] = trim(into, first + i,
                              plans_[1 - current_][static_cast<std::size_t>(first) + k], lo, hi);
            rows[k] = {into.row(first + i), nullptr, lo, present[k] ? hi : lo - 1};
        }
        std::array<double, rowsPerTake> masses{};
        addUpSideBySide<false>(rows, masses);
        for (std::int32_t i = 0; i < rowsPerTake; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (present[k]) {
                finishPlan(into, first + i,
                           plans_[1 - current_][static_cast<std::size_t>(first) + k], rows[k].low,
                           rows[k].high, masses[k]);
            }
        }
    }

    [[nodiscard]] bool isTarget(std::int32_t r) const {
        return r >= targetLow_ && r <= targetHigh_;
    }

    // Terms cells[s] * weights[s] (or cells[s] alone without weights) for
    // s = low..high; no cells: no terms.
    struct SumSource {
        const double* cells;
        const double* weights;
        std::int32_t low;
        std::int32_t high;
    };

    // What the resetting move takes from the current grid into row r.
    SumSource resetSource(std::int32_t r) {
        if (resetMove_ >= moves_.rows.size()) {
            return {nullptr, nullptr, 0, -1};
        }
        const MoveTable::Row& move = moves_.rows[resetMove_];
        const std::int32_t c = r - move.coinChange;
        const std::vector<RowPlan>& plans = plans_[current_];
        if (c < lowCoins_ || c > highCoins_ || !plans[static_cast<std::size_t>(c)].active) {
            return {nullptr, nullptr, 0, -1};
        }
        const RowPlan& source = plans[static_cast<std::size_t>(c)];
        return {now().row(c), move.probability.data(), source.low, source.high};
    }

    // Adds the terms of each source to its sum, each from its low end up,
    // in one loop over all of them.
    template <bool weighted, std::size_t n>
    static void addUpSideBySide(const std::array<SumSource, n>& sources,
                                std::array<double, n>& sums) {
        std::array<std::int32_t, n> counts{};
        std::int32_t all = std::numeric_limits<std::int32_t>::max();
        for (std::size_t k = 0; k < n; ++k) {
            const SumSource& x = sources[k];
            counts[k] = x.cells != nullptr ? std::max(0, x.high - x.low + 1) : 0;
            all = std::min(all, counts[k]);
        }
        const auto term = [](const SumSource& x, std::int32_t i) {
            const std::int32_t s = x.low + i;
            if constexpr (weighted) {
                return x.cells[s] * x.weights[s];
            } else {
                return x.cells[s];
            }
        };
        std::array<double, n> total = sums;
        for (std::int32_t i = 0; i < all; ++i) {
            for (std::size_t k = 0; k < n; ++k) {
                total[k] += term(sources[k], i);
            }
        }
        for (std::size_t k = 0; k < n; ++k) {
            for (std::int32_t i = all; i < counts[k]; ++i) {
                total[k] += term(sources[k], i);
            }
        }
        sums = total;
    }

    static double sumOf(const double* cells, std::int32_t lo, std::int32_t hi) {
        double sum = 0;
        for (std::int32_t s = lo; s <= hi; ++s) {
            sum += cells[s];
        }
        return sum;
    }

    static double sumOfProducts(const double* cells, const double* weights, std::int32_t lo,
                                std::int32_t hi) {
        double sum = 0;
        for (std::int32_t s = lo; s <= hi; ++s) {
            sum += cells[s] * weights[s];
        }
        return sum;
    }

    // Hands out the rows set up by startSpin, after skipping spins that
    // have none, and wakes the threads that wait for them.
    void publish() {
        while (!finished_.load(std::memory_order_relaxed) && phaseRows_ == 0) {
            current_ = 1 - current_;
            lowCoins_ = targetLow_;
            highCoins_ = targetHigh_;
            startSpin();
        }
        done_.store(0, std::memory_order_relaxed);
        // Each block holds one more than its last row (upper half) and the
        // next row to take (lower half).
        const std::uint64_t threads = blocks_.size();
        const auto rows = static_cast<std::uint64_t>(phaseRows_);
        for (std::uint64_t t = 0; t < threads; ++t) {
            const std::uint64_t first = static_cast<std::uint64_t>(phaseLow_) + rows * t / threads;
            const std::uint64_t end =
                static_cast<std::uint64_t>(phaseLow_) + rows * (t + 1) / threads;
            blocks_[t].take.store(end << 32 | first, std::memory_order_release);
        }
        generation_.fetch_add(1, std::memory_order_release);
        generation_.notify_all();
    }

    Grid& now() { return grids_[current_]; }
    Grid& next() { return grids_[1 - current_]; }

    // Trims the row's ends, drops it if it holds too little, and lists what
    // the spin will drop from it: probability carried past the grid's top
    // coin row or top counter.
    void plan(Grid& grid, std::int32_t c, RowPlan& p) const {
        std::int32_t lo = 0;
        std::int32_t hi = -1;
        if (trim(grid, c, p, lo, hi)) {
            finishPlan(grid, c, p, lo, hi, sumOf(grid.row(c), lo, hi));
        }
    }

    // The first part of plan: clears the plan and trims the row's ends
    // where next to nothing is left, leaving lo..hi. False for a row that
    // holds nothing at all.
    static bool trim(Grid& grid, std::int32_t c, RowPlan& p, std::int32_t& lo, std::int32_t& hi) {
        p.active = false;
        p.dropped.clear();
        p.ended = 0;
        lo = grid.low(c);
        hi = grid.high(c);
        if (lo > hi) {
            return false;
        }
        double* cells = grid.row(c);
        while (lo <= hi && cells[lo] < smallestCell) {
            p.dropped.push_back(cells[lo]);
            cells[lo++] = 0.0;
        }
        while (hi >= lo && cells[hi] < smallestCell) {
            p.dropped.push_back(cells[hi]);
            cells[hi--] = 0.0;
        }
        return true;
    }

    // The rest of plan, given the trimmed row's mass.
    void finishPlan(Grid& grid, std::int32_t c, RowPlan& p, std::int32_t lo, std::int32_t hi,
                    double rowMass) const {
        const double* from = grid.row(c);
        if (rowMass < smallestRow) {
            p.dropped.push_back(rowMass);
            return;
        }
        p.active = true;
        p.low = lo;
        p.high = hi;
        p.targetLow = coinRows_;
        p.targetHigh = 0;
        for (const MoveTable::Row& move : moves_.rows) {
            const double* pr = move.probability.data();
            const std::int32_t to = c + move.coinChange;
            if (to == 0) {
                for (std::int32_t s = lo; s <= hi; ++s) {
                    p.ended += from[s] * pr[s];
                }
                continue;
            }
            if (to >= coinRows_) {
                for (std::int32_t s = lo; s <= hi; ++s) {
                    p.dropped.push_back(from[s] * pr[s]);
                }
                continue;
            }
            if (!move.resets) {
                // Counters pushed past the grid's top are dropped.
                const std::int32_t step = move.spreadStep;
                const std::int32_t bottom = std::max(lo, 1 - step);
                const std::int32_t top = std::min(hi, spreads_ - 1 - step);
                for (std::int32_t s = std::max(bottom, top + 1); s <= hi; ++s) {
                    p.dropped.push_back(from[s] * pr[s]);
                }
            }
            p.targetLow = std::min(p.targetLow, to);
            p.targetHigh = std::max(p.targetHigh, to);
        }
    }

    // Everything the current grid's rows move into coin row r of `into`.
    // `resetSum`, when given, is the resetting move's sum, worked out
    // beforehand (resetSumFor).
    void pull(std::int32_t r, Grid& into, const double* resetSum = nullptr) {
        double* cells = into.row(r);
        const std::vector<RowPlan>& plans = plans_[current_];
        for (std::size_t m : pullOrder_) {
            const MoveTable::Row& move = moves_.rows[m];
            const std::int32_t c = r - move.coinChange;
            if (c < lowCoins_ || c > highCoins_ || !plans[static_cast<std::size_t>(c)].active) {
                continue;
            }
            const RowPlan& source = plans[static_cast<std::size_t>(c)];
            const double* from = now().row(c);
            const double* p = move.probability.data();
            const std::int32_t lo = source.low;
            const std::int32_t hi = source.high;
            if (move.resets) {
                const double sum = resetSum != nullptr && m == resetMove_
                                       ? *resetSum
                                       : sumOfProducts(from, p, lo, hi);
                cells[move.spreadTarget] += sum;
                into.widen(r, move.spreadTarget, move.spreadTarget);
            } else {
                // A loss from 1 cannot happen (its probability is 0), so
                // no counter falls below 1.
                const std::int32_t step = move.spreadStep;
                const std::int32_t bottom = std::max(lo, 1 - step);
                const std::int32_t top = std::min(hi, spreads_ - 1 - step);
                for (std::int32_t s = bottom; s <= top; ++s) {
                    cells[s + step] += from[s] * p[s];
                }
                if (bottom <= top) {
                    into.widen(r, bottom + step, top + step);
                }
            }
        }
    }

    // Books spin n on the current grid's plans (what it ends and drops, in
    // row order) and sets up the rows of the next grid; or finishes when
    // the session is followed far enough. The grid may also run empty once
    // all that is left has been dropped as negligible.
    void startSpin() {
        if (n_ > spinLimit_ || open_ < openLimit_ || lowCoins_ > highCoins_) {
            // No rows are handed out any more.
            finished_.store(true, std::memory_order_release);
            phaseLow_ = 0;
            phaseHigh_ = -1;
            phaseRows_ = 0;
            return;
        }
        const std::vector<RowPlan>& plans = plans_[current_];
        double ended = 0;
        targetLow_ = coinRows_;
        targetHigh_ = 0;
        for (std::int32_t c = lowCoins_; c <= highCoins_; ++c) {
            const RowPlan& p = plans[static_cast<std::size_t>(c)];
            for (double d : p.dropped) {
                out_.neglected += d;
            }
            if (p.active) {
                ended += p.ended;
                targetLow_ = std::min(targetLow_, p.targetLow);
                targetHigh_ = std::max(targetHigh_, p.targetHigh);
            }
        }
        out_.lengthProbability.push_back(ended);
        open_ -= ended;
        out_.spinsFollowed = n_;
        ++n_;
        // The next grid's rows: those the spin moves into, and those it held
        // two spins ago, to be cleared.
        phaseLow_ = targetLow_;
        phaseHigh_ = targetHigh_;
        if (staleLow_ <= staleHigh_) {
            phaseLow_ = std::min(phaseLow_, staleLow_);
            phaseHigh_ = std::max(phaseHigh_, staleHigh_);
        }
        staleLow_ = lowCoins_;
        staleHigh_ = highCoins_;
        phaseRows_ = std::max(0, phaseHigh_ - phaseLow_ + 1);
    }

    std::uint64_t spinLimit_;
    double openLimit_;
    std::int32_t spreads_;
    std::int32_t coinRows_;
    MoveTable moves_;
    std::vector<std::size_t> pullOrder_;
    std::size_t resetMove_ = 0; // the first resetting move (past the end: none)
    std::array<Grid, 2> grids_;
    std::array<std::vector<RowPlan>, 2> plans_;
    int current_ = 0;

    SessionOutcome out_;
    double open_ = 1.0;
    std::uint64_t n_ = 1;
    std::int32_t phaseRows_ = 0;
    std::int32_t lowCoins_ = 0, highCoins_ = -1;   // rows of the current grid
    std::int32_t targetLow_ = 0, targetHigh_ = -1; // rows the spin moves into
    std::int32_t staleLow_ = 0, staleHigh_ = -1;   // rows the next grid still holds
    std::int32_t phaseLow_ = 0, phaseHigh_ = -1;   // rows of the next grid to visit
    // Each on a cache line of its own, apart from the fields the threads
    // read on every row. blocks_: the rows of each thread's block still to
    // take; done_: rows of the spin completed; generation_: counts the
    // spins handed out.
    struct alignas(64) Block {
        std::atomic<std::uint64_t> take{0};
    };
    std::vector<Block> blocks_;
    alignas(64) std::atomic<std::int32_t> done_{0};
    alignas(64) std::atomic<std::uint32_t> generation_{0};
    std::atomic<bool> finished_{false};
    [[maybe_unused]] char
        padding_[64 - sizeof(std::atomic<std::uint32_t>) - sizeof(std::atomic<bool>)] = {};
};

} // namespace

std::int64_t SessionOutcome::lengthQuantile(double q) const {
    // -1: the quantile lies beyond the spins that were followed.
    const std::size_t n = firstIndexReaching(lengthProbability, q);
    return n < lengthProbability.size() ? static_cast<std::int64_t>(n + 1) : -1;
}

SessionOutcome analyseSession(std::int32_t coins, std::int32_t spread, std::uint64_t spinLimit,
                              double openLimit, unsigned threads) {
    if (coins < 1 || coins > maxSessionCoins) {
        throw std::invalid_argument("an exact session starts with 1.." +
                                    std::to_string(maxSessionCoins) + " coins");
    }
    if (spread < 1 || spread > maxSessionSpread) {
        throw std::invalid_argument("an exact session starts at a counter of 1.." +
                                    std::to_string(maxSessionSpread));
    }
    if (spinLimit == 0 || spinLimit > sessionSpinLimit) {
        throw std::invalid_argument("a session is followed for 1.." +
                                    std::to_string(sessionSpinLimit) + " spins");
    }

    if (threads == 0 || threads > maxSessionThreads) {
        throw std::invalid_argument("an exact session runs on 1.." +
                                    std::to_string(maxSessionThreads) + " threads");
    }

    SessionSteps steps(coins, spread, spinLimit, openLimit, threads);
    {
        std::vector<std::jthread> helpers;
        for (unsigned t = 1; t < threads; ++t) {
            helpers.emplace_back([&steps, t] { steps.run(t); });
        }
        steps.run(0);
    }
    SessionOutcome out = std::move(steps).outcome();

    const SpinCountMoments moments = spinCountMoments(out.lengthProbability);
    out.meanSpins = moments.mean;
    out.spinsStandardDeviation = moments.standardDeviation;
    // The coins end at 0: what was paid is what was played less the stake.
    out.meanCoinsWon = moments.mean - coins * (1.0 - out.unfinished - out.neglected);
    return out;
}

} // namespace vokarin::odds
