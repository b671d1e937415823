#pragma once

#include "tools/odds/model/exact/session.h"
#include "tools/odds/model/exact/session_kernel.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace vokarin::odds {

// The coin rows of a grid that a spin visits: first, first + 1, ...,
// first + count - 1.
struct CoinRows {
    std::int32_t first = 0;
    std::int32_t count = 0;
};

// One session followed spin by spin as a Markov chain over (coins, counter):
// a grid holds the probability of each pair, and a spin moves the current
// grid into the next one, a coin row at a time. The rows of one spin depend
// only on the current grid, so they may be moved in any order and on any
// threads; every cell adds its terms in one fixed order, so the outcome does
// not depend on how the rows were shared out.
class SessionChain {
public:
    // Starts with all probability at (coins, spread): needs 1 <= coins <=
    // maxSessionCoins and 1 <= spread <= maxSessionSpread (unchecked here).
    // The first spin's rows are set up (pendingRows). `kernel` fills the
    // rows and must be supported (std::invalid_argument otherwise); every
    // kernel gives the same figures.
    SessionChain(std::int32_t coins, std::int32_t spread, std::uint64_t spinLimit, double openLimit,
                 SessionKernel kernel = SessionKernel::passes);

    // The rows of the next grid the coming spin visits; none once the session
    // is followed far enough (spinLimit spins, or less than openLimit still
    // playing, or nothing left on the grid).
    [[nodiscard]] CoinRows pendingRows() const { return {phaseLow_, phaseRows_}; }

    // Fills rows first..first + count - 1 of the next grid, some of
    // pendingRows(). Rows may be moved concurrently as long as no two calls
    // share a row and finishSpin is not running. The fused kernels fill the
    // rows in bands of their own height; a call of bandRows rows (or a
    // multiple) is made of whole bands.
    void moveRows(std::int32_t first, std::int32_t count);

    // Whether the spin the rows are moved for is still to be booked
    // (bookSpin): it may be, while its rows are moved.
    [[nodiscard]] bool bookingPending() const { return bookingPending_; }

    // Books the spin the pending rows are moved for: what it ends and drops,
    // in row order. Needs bookingPending(); may run while rows are moved,
    // not while finishSpin runs.
    void bookSpin();

    // Once every pending row has been moved and the spin booked (if it was
    // not, it is booked here): makes the next grid the current one and sets
    // up the coming spin, skipping spins that visit no rows; then
    // pendingRows() gives the coming spin's rows, and bookingPending() says
    // whether its booking is still to come.
    void finishSpin();

    // What the session came to; the chain is spent.
    SessionOutcome outcome() &&;

private:
    // What a spin does from each counter, one entry per pay row: each pay
    // row moves the counter by the same step whatever the face and offset
    // that hit it (or resets it), so a whole row of the grid moves as one
    // shifted copy.
    struct Move {
        std::int32_t coinChange = 0;
        bool resets = false;
        std::int32_t spreadTarget = 0;   // where a reset leaves the counter
        std::int32_t spreadStep = 0;     // otherwise: counter after minus before
        std::vector<double> probability; // by counter before the spin
        // The same with zeros around it, so that a fused row may read it
        // wherever it reads a padded grid row: counter s at [lead + s].
        std::vector<double> padded;
    };

    // The probability of each (coins, counter) pair; each coin row keeps the
    // range of counters that may hold any, and every cell outside it is 0.
    // A row is readable, as zeros, from counter -lead to spreads - 1 + tail,
    // so that a shifted read past its ends needs no check, and so are
    // rowsBelow rows below coin row 0 and rowsAbove above the top one, so
    // that a band reads the rows its moves come from at one stride, past the
    // grid's ends too. The cells are
    // allocated zeroed and untouched: only the rows a session reaches cost
    // memory and time.
    class Grid {
    public:
        // Throws std::bad_alloc when the memory is not there.
        Grid(std::int32_t coinRows, std::int32_t spreads, std::int32_t lead, std::int32_t tail,
             std::int32_t rowsBelow, std::int32_t rowsAbove);
        double* row(std::int32_t coins) {
            return cells_ + static_cast<std::ptrdiff_t>(coins) * stride_;
        }
        [[nodiscard]] std::ptrdiff_t stride() const { return stride_; }
        void widen(std::int32_t coins, std::int32_t low, std::int32_t high);
        [[nodiscard]] std::int32_t low(std::int32_t coins) const {
            return low_[static_cast<std::size_t>(coins)];
        }
        [[nodiscard]] std::int32_t high(std::int32_t coins) const {
            return high_[static_cast<std::size_t>(coins)];
        }
        void clearRow(std::int32_t coins);
        // clearRow, except the cells lo..hi, which the caller writes next.
        void clearRowOutside(std::int32_t coins, std::int32_t lo, std::int32_t hi);

    private:
        struct Free {
            void operator()(double* cells) const { std::free(cells); }
        };
        std::int32_t spreads_;
        std::ptrdiff_t stride_;
        std::unique_ptr<double, Free> storage_;
        double* cells_; // counter 0 of coin row 0, inside storage_
        std::vector<std::int32_t> low_;
        std::vector<std::int32_t> high_;
    };

    // What the booking needs of a coin row of the grid on the coming spin,
    // worked out when the row is filled; what the spin's setup and the bands
    // need of it is in Settled.
    struct alignas(64) RowPlan {
        bool active = false;         // the row moves on; otherwise it is dropped
        std::vector<double> dropped; // what the spin drops from the row, in order
        double ended = 0;            // what the spin ends: losses from one coin
    };

    static std::vector<Move> buildMoves(std::int32_t spreads);
    static std::int32_t leadOf(const std::vector<Move>& moves);
    static std::int32_t tailOf(const std::vector<Move>& moves);
    static std::int32_t mostCoinsWon(const std::vector<Move>& moves);
    // What a band and the cells a reset lands on read of a planned row that
    // moves on: low > high for one that does not.
    struct Source {
        std::int32_t low = 0;   // the counters that hold any, once the ends
        std::int32_t high = -1; // of next to nothing are trimmed
        double resetSum = 0;    // what the resetting move takes from the row
    };

    // What planning a row gives the spin's setup and the bands: the coin
    // rows it moves into (none: {coinRows_, 0}) and what its moves read of it.
    struct Settled {
        std::array<std::int32_t, 2> targets;
        Source source;
    };
    // What planning gives for a row that does not move on.
    [[nodiscard]] Settled droppedRow() const { return Settled{{coinRows_, 0}, Source{}}; }

    [[nodiscard]] const Source* activeSource(std::int32_t c) const;
    void pull(std::int32_t r, Grid& into);
    void pullBand(std::int32_t first, std::int32_t rows, Grid& into);
    void landResets(std::int32_t first, std::int32_t rows, Grid& into);
    void cellsInPullOrder(std::int32_t first, std::int32_t rows, std::int32_t target,
                          const bool* lands, double* sums);
    void planRows(Grid& grid, std::size_t which, std::int32_t first, std::int32_t rows);
    bool trim(Grid& grid, std::int32_t c, RowPlan& p, std::int32_t& lo, std::int32_t& hi) const;
    Settled settle(Grid& grid, std::int32_t c, RowPlan& p, std::int32_t lo, std::int32_t hi,
                   const RowSums& sums) const;
    void startSpin();
    Grid& now() { return grids_[static_cast<std::size_t>(current_)]; }
    Grid& next() { return grids_[static_cast<std::size_t>(1 - current_)]; }

    std::uint64_t spinLimit_;
    double openLimit_;
    std::int32_t spreads_;
    std::int32_t coinRows_;
    std::vector<Move> moves_;   // the losing spin first, then the pay rows
    std::int32_t lead_ = 0;     // zeros before counter 0 of a padded row
    std::int32_t tail_ = 0;     // and after its top counter
    FusedRowFunction fusedRow_; // nullptr: move row by row, pass by pass
    std::int32_t bandHeight_;   // the most rows fusedRow_ fills at once
    RowSumsFunction rowSums_;
    std::vector<double> noWeights_; // zeros, when no move resets
    std::vector<std::size_t> pullOrder_;
    std::size_t resetMove_ = 0; // the first resetting move (past the end: none)
    std::array<Grid, 2> grids_;
    std::array<std::vector<RowPlan>, 2> plans_;
    // The coin rows each planned row moves into, packed apart from the plans
    // so that setting up a spin reads few cache lines.
    std::array<std::vector<std::array<std::int32_t, 2>>, 2> targets_;
    // And what each planned row's moves read of it.
    std::array<std::vector<Source>, 2> sources_;
    int current_ = 0;
    bool finished_ = false;
    bool bookingPending_ = false;

    SessionOutcome out_;
    double open_ = 1.0;
    std::uint64_t n_ = 1;
    std::int32_t lowCoins_ = 0, highCoins_ = -1;   // rows of the current grid
    std::int32_t targetLow_ = 0, targetHigh_ = -1; // rows the spin moves into
    std::int32_t staleLow_ = 0, staleHigh_ = -1;   // rows the next grid still holds
    std::int32_t phaseLow_ = 0, phaseRows_ = 0;    // rows of the next grid to visit
};

} // namespace vokarin::odds
