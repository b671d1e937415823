/*
 * Guards the two exact analyses: each function tests its inputs against the covered range and
 * returns either the result or the reason for leaving it out.
 */
#include "tools/odds/report/exact_parts.h"

namespace vokarin::odds {

std::variant<Skipped, WaitForWin> waitOrWhyNot(std::int32_t spread, Skipped::Input counter) {
    if (spread < 1 || spread > maxFirstWinStart) {
        return Skipped::outOfRange(counter, spread, 1, maxFirstWinStart);
    }
    return waitFromSpread(spread);
}

std::variant<Skipped, SessionOutcome> sessionOrWhyNot(std::int32_t coins, std::int32_t spread,
                                                      Skipped::Input counter, bool spinsFail,
                                                      unsigned threads) {
    // The first test that fails names the reason, so bad inputs are reported ahead of spinsFail,
    // and analyseSession runs only when all four tests pass.
    if (coins < 1) {
        return Skipped::because(Skipped::Why::noCoins);
    }
    if (coins > maxSessionCoins) {
        return Skipped::outOfRange(Skipped::Input::coinsOption, coins, 1, maxSessionCoins);
    }
    if (spread < 1 || spread > maxSessionSpread) {
        return Skipped::outOfRange(counter, spread, 1, maxSessionSpread);
    }
    if (spinsFail) {
        return Skipped::because(Skipped::Why::spinsFail);
    }
    return analyseSession(coins, spread, sessionSpinLimit, sessionOpenLimit, threads);
}

} // namespace vokarin::odds
