#pragma once

#include "tools/odds/report/report.h"

#include <variant>

namespace vokarin::odds {

// The wait for a win from a counter of `spread` (1 or more), or the reason
// it is left out: a counter beyond the range the wait covers, named as
// `counter` (the option or the file it came from).
std::variant<Skipped, WaitForWin> waitOrWhyNot(std::int32_t spread, Skipped::Input counter);

// The exact session of `coins` coins from a counter of `spread`, worked out
// on `threads` threads, or the reason it is left out: no coin, coins or a
// counter outside the range the session covers (the counter named as
// `counter`), or spins that all fail (`spinsFail`).
std::variant<Skipped, SessionOutcome> sessionOrWhyNot(std::int32_t coins, std::int32_t spread,
                                                      Skipped::Input counter, bool spinsFail,
                                                      unsigned threads);

} // namespace vokarin::odds
