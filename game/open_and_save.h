#pragma once

#include "counter_file.h"
#include "machine.h"
#include "pay_table.h"
#include "spin_outcome.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace vokarin {

inline constexpr std::int32_t maxCoins = 50;
inline constexpr std::string_view openingDisplay = "777";

// The odds counter of a machine that has none to go on: the value its
// smallest win resets it to, so a new machine pays from its first spins.
inline constexpr std::int32_t freshSpread = spreadAfterSmallestWin;

// The odds counter a machine plays with after its opening. A counter loaded
// from its file is kept when it is 1 or more; none at all (the file missing,
// unreadable or not an integer) and one of 0 or below, with which the machine
// would all but never pay, give the fresh counter.
constexpr std::int32_t spreadAtOpening(std::optional<std::int32_t> loaded) {
    // The fresh 20, not 0: over a counter of 0 or below the offset draw
    // spans the whole 32-bit range, and a win all but never comes.
    return loaded.has_value() && *loaded >= 1 ? *loaded : freshSpread;
}

// Roubles to 5-rouble coins, rounded to the nearest coin (floor of
// (r + 2) / 5, negatives included) and capped at maxCoins; no lower bound.
std::int32_t coinsForRoubles(std::int32_t roubles);

// Asks the player for the stake and returns the answer as typed.
using StakeQuestion = std::function<std::string()>;

// What the counters' part of the opening read, and the first of its steps
// that failed.
struct CountersRead {
    enum class Failure {
        none,
        bankUnreadable,   // the takings file could not be read
        bankNotAnInteger, // its first line holds no integer
        spreadUnreadable, // the odds counter file could not be read or holds no integer
    };
    std::optional<std::string> bankLine;      // the takings file's first line, when read
    std::optional<std::int32_t> spreadLoaded; // the integer the odds counter file holds
    Failure failure = Failure::none;
    std::exception_ptr error; // that step's GameError; null when none failed
};

// The counters' part of the opening: the first line of the takings file goes
// unchanged into the takings text and is checked; then the odds counter is
// read, set by spreadAtOpening and mirrored. The odds counter is read even
// when the takings failed. Afterwards machine.opened says what each name
// stood for. Never throws a GameError: a file that cannot be read or holds
// no integer (a first line beyond the memory there is: ENOMEM, and the
// takings file then counts as unreadable) is said in the result, the first
// such step with its error; a counter that failed is the fresh one, and
// the takings text holds what was read (if anything).
CountersRead readCounters(MachineState& machine, MachineFields& fields,
                          const CounterFiles& files = {});

// As readCounters, but throws the first step's GameError when one failed.
CountersRead restoreCounters(MachineState& machine, MachineFields& fields,
                             const CounterFiles& files = {});

// The opening of play: writes the display, restores the counters, asks the
// stake and writes the coins; a stake that buys no coin puts the no-coins
// message on the status line and disables Spin. A failure throws at the step
// that failed; what was written before it stays, and the stake is not asked
// when a counter file failed.
void openPlay(MachineState& machine, MachineFields& fields, const StakeQuestion& askStake,
              const CounterFiles& files = {});

// The end of play: saves the takings field, then the odds mirror, each only
// into the file `opened` names (file_access::writeAll), and updates it. A
// file the opening found but could not read is left as it is and the other
// is still saved. Throws on the first file that cannot be written; the
// second is then not touched.
void savePlay(const MachineFields& fields, MachineState::Opened& opened,
              const CounterFiles& files = {});

} // namespace vokarin
