#include "session.h"

#include "game/pay_table.h"
#include "game/spin_outcome.h"
#include "long_run.h"
#include "spin_transitions.h"
#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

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
    std::int32_t low(std::int32_t coins) const { return low_[static_cast<std::size_t>(coins)]; }
    std::int32_t high(std::int32_t coins) const { return high_[static_cast<std::size_t>(coins)]; }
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

} // namespace

std::int64_t SessionOutcome::lengthQuantile(double q) const {
    // -1: the quantile lies beyond the spins that were followed.
    const std::size_t n = firstIndexReaching(lengthProbability, q);
    return n < lengthProbability.size() ? static_cast<std::int64_t>(n + 1) : -1;
}

SessionOutcome analyseSession(std::int32_t coins, std::int32_t spread, std::uint64_t spinLimit,
                              double openLimit) {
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

    const std::int32_t spreads = std::max(spread, settledChainBound) + spreadHeadroom;
    const std::int32_t coinRows = coins + coinHeadroom;
    const MoveTable moves = buildMoves(spreads);

    SessionOutcome out;
    Grid now(coinRows, spreads);
    Grid next(coinRows, spreads);
    now.row(coins)[spread] = 1.0;
    now.widen(coins, spread, spread);
    std::int32_t lowCoins = coins;
    std::int32_t highCoins = coins;
    double open = 1.0;

    // The grid may also run empty once all that is left has been dropped as
    // negligible.
    for (std::uint64_t n = 1; n <= spinLimit && open >= openLimit && lowCoins <= highCoins; ++n) {
        double ended = 0;
        std::int32_t nextLow = coinRows;
        std::int32_t nextHigh = 0;
        for (std::int32_t c = lowCoins; c <= highCoins; ++c) {
            std::int32_t lo = now.low(c);
            std::int32_t hi = now.high(c);
            if (lo > hi) {
                continue;
            }
            double* cells = now.row(c);
            // Trim the range's ends where next to nothing is left.
            while (lo <= hi && cells[lo] < smallestCell) {
                out.neglected += cells[lo];
                cells[lo++] = 0.0;
            }
            while (hi >= lo && cells[hi] < smallestCell) {
                out.neglected += cells[hi];
                cells[hi--] = 0.0;
            }
            const double* from = cells;
            double rowMass = 0;
            for (std::int32_t s = lo; s <= hi; ++s) {
                rowMass += from[s];
            }
            if (rowMass < smallestRow) {
                out.neglected += rowMass;
                now.clearRow(c);
                continue;
            }
            for (const MoveTable::Row& move : moves.rows) {
                const double* p = move.probability.data();
                const std::int32_t to = c + move.coinChange;
                if (to == 0) {
                    for (std::int32_t s = lo; s <= hi; ++s) {
                        ended += from[s] * p[s];
                    }
                    continue;
                }
                if (to >= coinRows) {
                    for (std::int32_t s = lo; s <= hi; ++s) {
                        out.neglected += from[s] * p[s];
                    }
                    continue;
                }
                double* into = next.row(to);
                if (move.resets) {
                    double sum = 0;
                    for (std::int32_t s = lo; s <= hi; ++s) {
                        sum += from[s] * p[s];
                    }
                    into[move.spreadTarget] += sum;
                    next.widen(to, move.spreadTarget, move.spreadTarget);
                } else {
                    // A loss from 1 cannot happen (its probability is 0), so
                    // no counter falls below 1; counters pushed past the
                    // grid's top are dropped.
                    const std::int32_t step = move.spreadStep;
                    const std::int32_t bottom = std::max(lo, 1 - step);
                    const std::int32_t top = std::min(hi, spreads - 1 - step);
                    for (std::int32_t s = bottom; s <= top; ++s) {
                        into[s + step] += from[s] * p[s];
                    }
                    for (std::int32_t s = std::max(bottom, top + 1); s <= hi; ++s) {
                        out.neglected += from[s] * p[s];
                    }
                    if (bottom <= top) {
                        next.widen(to, bottom + step, top + step);
                    }
                }
                nextLow = std::min(nextLow, to);
                nextHigh = std::max(nextHigh, to);
            }
            now.clearRow(c);
        }
        out.lengthProbability.push_back(ended);
        open -= ended;
        std::swap(now, next);
        lowCoins = nextLow;
        highCoins = nextHigh;
        out.spinsFollowed = n;
    }
    out.unfinished = std::max(0.0, open - out.neglected);

    const SpinCountMoments moments = spinCountMoments(out.lengthProbability);
    out.meanSpins = moments.mean;
    out.spinsStandardDeviation = moments.standardDeviation;
    // The coins end at 0: what was paid is what was played less the stake.
    out.meanCoinsWon = moments.mean - coins * (1.0 - out.unfinished - out.neglected);
    return out;
}

} // namespace vokarin::odds
