/*
 * Reads the counter files of a machine folder and works out from them the chance of the next win,
 * the wait for it and the exact session. readCounters fills a local MachineState, with
 * UnshownFields taking what would go to a window. What the read reports is copied into the reading
 * first, and the odds are then computed from the counter the machine holds.
 */
#include "game/counter_file.h"
#include "game/counter_presence.h"
#include "game/game_error.h"
#include "game/integer_text.h"
#include "game/machine.h"
#include "game/open_and_save.h"
#include "tools/odds/model/exact/spin_transitions.h"
#include "tools/odds/report/exact_parts.h"
#include "tools/odds/report/report.h"

namespace vokarin::odds {
namespace {

// The window's fields, which the opening writes and nothing shows.
class UnshownFields final : public MachineFields {
public:
    [[nodiscard]] std::string bankText() const override { return {}; }
    [[nodiscard]] std::string coinsText() const override { return {}; }
    [[nodiscard]] std::string spreadMirror() const override { return {}; }
    void setDisplay(std::string_view /*text*/) override {}
    void setBankText(std::string_view /*text*/) override {}
    void setCoinsText(std::string_view /*text*/) override {}
    void setSpreadMirror(std::string_view /*text*/) override {}
    void setStatus(std::string_view /*text*/) override {}
    void disableSpin() override {}
};

std::string messageOf(const std::exception_ptr& error) {
    try {
        // The pointer must not be null, which the caller checks. An exception other than GameError
        // is not caught here and passes out of readMachine.
        std::rethrow_exception(error);
    } catch (const GameError& e) {
        return e.message();
    }
}

} // namespace

MachineReading readMachine(const MachineFolder& folder, std::int32_t coins, unsigned threads) {
    MachineReading reading;
    reading.directory = pathText(folder.directory);
    reading.folderExists = folder.exists;
    reading.fresh = holdsNoCounterFile(folder.directory);

    // Each file read once, by the game's own opening; in a folder that is
    // not there it finds no file, as in an empty one.
    MachineState machine;
    UnshownFields fields;
    const CountersRead read = readCounters(machine, fields, CounterFiles::in(folder.directory));
    reading.failure = read.failure;
    if (read.error) {
        reading.message = messageOf(read.error);
    } else {
        reading.counterRead = read.spreadLoaded;
    }
    if (read.bankLine) {
        reading.takings = tryParseInteger(*read.bankLine);
    }
    // Taken whether or not the read failed, so the chance, the wait and the session below are
    // still filled in after a failure.
    reading.counter = machine.spread;

    const std::int32_t s = reading.counter;
    reading.nextWinChance = winProbability(s);
    // The same s goes into the inputs and the calculation, so each result stands beside the
    // numbers it belongs to.
    reading.nextWin.inputs = s;
    reading.nextWin.result = waitOrWhyNot(s, Skipped::Input::counterFile);
    reading.game.inputs = {.coins = coins, .spread = s};
    reading.game.result =
        sessionOrWhyNot(coins, s, Skipped::Input::counterFile, reading.spinsFail(), threads);
    return reading;
}

} // namespace vokarin::odds
