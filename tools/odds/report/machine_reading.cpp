#include "game/counter_file.h"
#include "game/game_error.h"
#include "game/integer_text.h"
#include "game/machine.h"
#include "game/open_and_save.h"
#include "tools/odds/cli/machine_folder.h"
#include "tools/odds/model/exact/spin_transitions.h"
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
        std::rethrow_exception(error);
    } catch (const GameError& e) {
        return e.message();
    }
}

} // namespace

MachineReading readMachine(const std::string& directory, std::int32_t coins) {
    MachineReading reading;
    reading.directory = directory;
    reading.fresh = holdsNoCounterFile(directory);

    // Each file read once, by the game's own opening.
    MachineState machine;
    UnshownFields fields;
    const CountersRead read = readCounters(machine, fields, CounterFiles::in(directory));
    reading.failure = read.failure;
    if (read.error) {
        reading.message = messageOf(read.error);
    } else {
        reading.counterRead = read.spreadLoaded;
    }
    if (read.bankLine) {
        reading.takings = tryParseInteger(*read.bankLine);
    }
    reading.counter = machine.spread;

    const std::int32_t s = reading.counter;
    reading.nextWinChance = winProbability(s);
    reading.nextWin.inputs = s;
    if (s <= maxFirstWinStart) {
        reading.nextWin.result = waitFromSpread(s);
    } else {
        reading.nextWin.result =
            Skipped::outOfRange(Skipped::Input::counterFile, s, 1, maxFirstWinStart);
    }
    reading.game.inputs = {.coins = coins, .spread = s};
    if (coins < 1) {
        reading.game.result = Skipped::because(Skipped::Why::noCoins);
    } else if (coins > maxSessionCoins) {
        reading.game.result =
            Skipped::outOfRange(Skipped::Input::coinsOption, coins, 1, maxSessionCoins);
    } else if (s > maxSessionSpread) {
        reading.game.result =
            Skipped::outOfRange(Skipped::Input::counterFile, s, 1, maxSessionSpread);
    } else if (reading.spinsFail()) {
        reading.game.result = Skipped::because(Skipped::Why::spinsFail);
    } else {
        reading.game.result = analyseSession(coins, s);
    }
    return reading;
}

} // namespace vokarin::odds
