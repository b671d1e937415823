#include "tools/odds/model/exact/session.h"

#include "tools/odds/model/exact/session_step.h"
#include "tools/odds/model/exact/step_scheduler.h"
#include "tools/odds/model/statistics.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace vokarin::odds {

std::int64_t SessionOutcome::lengthQuantile(double q) const {
    // -1: the quantile lies beyond the spins that were followed.
    const std::size_t n = firstIndexReaching(lengthProbability, q);
    return n < lengthProbability.size() ? static_cast<std::int64_t>(n + 1) : -1;
}

SessionOutcome analyseSession(std::int32_t coins, std::int32_t spread, std::uint64_t spinLimit,
                              double openLimit, unsigned threads,
                              std::optional<SessionKernel> kernel) {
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

    // A step is a spin: its bands of bandRows coin rows are the items, and
    // the booking of the spin before them an item of its own, the first one,
    // so that it runs beside the rows instead of after them. The bands are
    // counted from the spin's first row, which moves little from spin to
    // spin, so an item stands for nearly the same rows each spin and the
    // scheduler shares them out by what they took before: a thread keeps its
    // rows, and with them most of the rows they read. The chain starts with
    // its first spin set up.
    SessionChain chain(coins, spread, spinLimit, openLimit,
                       kernel ? *kernel : defaultSessionKernel());
    bool first = true;
    CoinRows rows;
    std::int32_t booking = 0; // 1: item 0 books the spin
    runSteps(
        threads,
        [&chain, &first, &rows, &booking] {
            if (!first) {
                chain.finishSpin();
            }
            first = false;
            rows = chain.pendingRows();
            booking = rows.count > 0 && chain.bookingPending() ? 1 : 0;
            return StepItems{0, booking + (rows.count + bandRows - 1) / bandRows};
        },
        [&chain, &rows, &booking](std::int32_t item) {
            if (item < booking) {
                chain.bookSpin();
                return;
            }
            const std::int32_t r = rows.first + (item - booking) * bandRows;
            chain.moveRows(r, std::min(bandRows, rows.first + rows.count - r));
        });
    SessionOutcome out = std::move(chain).outcome();

    const SpinCountMoments moments = spinCountMoments(out.lengthProbability);
    out.meanSpins = moments.mean;
    out.spinsStandardDeviation = moments.standardDeviation;
    // The coins end at 0: what was paid is what was played less the stake.
    out.meanCoinsWon = moments.mean - coins * (1.0 - out.unfinished - out.neglected);
    return out;
}

} // namespace vokarin::odds
