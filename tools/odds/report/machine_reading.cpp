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

// The window's fields as the opening leaves them; nothing is shown.
class RecordedFields final : public MachineFields {
public:
    std::optional<std::string> takings; // Edit2, once the opening wrote it

    std::string edit2() const override { return takings.value_or(""); }
    std::string edit3() const override { return {}; }
    std::string edit4() const override { return {}; }
    void setEdit1(std::string_view) override {}
    void setEdit2(std::string_view text) override { takings = std::string(text); }
    void setEdit3(std::string_view) override {}
    void setEdit4(std::string_view) override {}
    void setLabel1(std::string_view) override {}
    void disableButton1() override {}
};

} // namespace

MachineReading readMachine(const std::string& directory, std::int32_t coins) {
    MachineReading reading;
    reading.directory = directory;
    reading.fresh = holdsNoCounterFile(directory);
    reading.coins = coins;
    const CounterFiles files = CounterFiles::in(directory);

    MachineState machine;
    RecordedFields fields;
    try {
        restoreCounters(machine, fields, files);
        // The counter the opening took; what the file holds, for the report
        // (the same reader and parse, read again).
        reading.counterRead = tryParseInteger(readCounterFile(files.spread));
    } catch (const GameError& e) {
        reading.message = e.message();
        if (!fields.takings) {
            reading.failure = MachineReading::Failure::bankUnreadable;
        } else if (!tryParseInteger(*fields.takings)) {
            reading.failure = MachineReading::Failure::bankNotAnInteger;
        } else {
            reading.failure = MachineReading::Failure::counterUnreadable;
        }
    }
    if (fields.takings) {
        reading.takings = tryParseInteger(*fields.takings);
    }
    reading.counter = machine.spread;

    const std::int32_t s = reading.counter;
    reading.nextWinChance = winProbability(s);
    if (s <= maxFirstWinStart) {
        reading.wait = waitFromSpread(s);
    } else {
        reading.waitSkipped = Skipped::outOfRange("via.pb", s, 1, maxFirstWinStart);
    }
    if (coins < 1) {
        reading.gameSkipped = Skipped::because(Skipped::Why::noCoins);
    } else if (coins > maxSessionCoins) {
        reading.gameSkipped = Skipped::outOfRange("--coins", coins, 1, maxSessionCoins);
    } else if (s > maxSessionSpread) {
        reading.gameSkipped = Skipped::outOfRange("via.pb", s, 1, maxSessionSpread);
    } else if (!reading.spinsFail()) {
        reading.game = analyseSession(coins, s);
    }
    return reading;
}

} // namespace vokarin::odds
