/*
 * Plays sessions spin by spin to estimate how long they last and what they pay. Counter, coins and
 * generator start afresh for each one. Sessions that reach 0 coins give one entry each to two
 * lists, averaged at the end.
 */
#include "tools/odds/model/simulation/session_simulation.h"

#include "game/random_draw.h"
#include "game/spin_outcome.h"
#include "tools/odds/model/simulation/simulator.h"

#include <stdexcept>
#include <vector>

namespace vokarin::odds {

SessionSample simulateSessions(std::int32_t coins, std::int32_t spread, std::uint64_t sessions,
                               std::uint64_t seed, std::uint64_t spinCap, std::uint64_t budget) {
    if (sessions == 0 || sessions > maxSimulatedSessions) {
        throw std::invalid_argument("the number of sessions is out of range");
    }
    if (spinCap == 0 || spinCap > maxSessionSpins) {
        throw std::invalid_argument("the session length cap is out of range");
    }
    SessionSample sample;
    std::vector<double> lengths;
    std::vector<double> won;
    std::uint64_t spent = 0;
    for (std::uint64_t i = 0; i < sessions; ++i) {
        // Checked only between sessions, so the last may overrun the budget by up to spinCap - 1
        // spins.
        if (spent >= budget) {
            sample.budgetSpent = true;
            break;
        }
        ++sample.sessions;
        Mt19937Source random(replicationSeed(seed, static_cast<unsigned>(i)));
        std::int32_t s = spread;
        std::int32_t c = coins;
        std::uint64_t played = 0;
        std::int64_t paid = 0;
        // The test comes after the spin, so a session begun with 0 coins still plays one.
        do {
            const SpinOutcome outcome = drawSpin(s, [&random] { return random.next(); });
            s = outcome.spreadAfter;
            c = settleCoins(c, outcome.win);
            if (outcome.win != nullptr) {
                paid += outcome.win->coinsWon;
            }
            ++played;
        } while (c != 0 && played < spinCap);
        spent += played;
        // A capped session has no known length: it counts in sessions and spent but stays out of
        // both means.
        if (c != 0) {
            ++sample.capped;
            continue;
        }
        lengths.push_back(static_cast<double>(played));
        won.push_back(static_cast<double>(paid));
    }
    sample.spins = replicateMean(lengths);
    sample.coinsWon = replicateMean(won);
    return sample;
}

} // namespace vokarin::odds
