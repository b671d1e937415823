#pragma once

#include "tools/odds/cli/machine_folder.h"
#include "tools/odds/cli/options.h"
#include "tools/odds/model/exact/first_win.h"
#include "tools/odds/model/exact/long_run.h"
#include "tools/odds/model/exact/negative_start.h"
#include "tools/odds/model/exact/session.h"
#include "tools/odds/model/simulation/draw_checks.h"
#include "tools/odds/model/simulation/session_simulation.h"
#include "tools/odds/model/simulation/simulator.h"
#include "tools/odds/report/text_format.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vokarin::odds {

// Why a part of the report was not worked out. The writers turn it into
// words; the model holds only the reason and the numbers behind it.
struct Skipped {
    enum class Why {
        notAsked,   // --no-session
        noCoins,    // the game does not spin without a coin
        outOfRange, // `option` is `value`, outside low..high, the range this part covers
    };
    Why why = Why::notAsked;
    std::string option;
    std::int64_t value = 0;
    std::int64_t low = 0;
    std::int64_t high = 0;

    static Skipped because(Why why) {
        Skipped s;
        s.why = why;
        return s;
    }
    static Skipped outOfRange(std::string option, std::int64_t value, std::int64_t low,
                              std::int64_t high) {
        return {Why::outOfRange, std::move(option), value, low, high};
    }
};

// A folder's machine as the game's opening finds it (--machine).
struct MachineReading {
    std::string directory; // as a full path
    // The folder holds neither "data.dm" nor "via.pb": the game opens a new
    // machine there (and says it found no file).
    bool fresh = false;
    // The step of the opening that failed, with the game's own message.
    enum class Failure { none, bankUnreadable, bankNotAnInteger, counterUnreadable };
    Failure failure = Failure::none;
    std::string message;
    std::optional<std::int32_t> takings;     // from "data.dm", when it holds an integer
    std::optional<std::int32_t> counterRead; // what "via.pb" holds, when the opening read it
    std::int32_t counter = 0;                // the counter the game starts with
    double nextWinChance = 0;
    std::optional<WaitForWin> wait; // the wait for the next win
    std::optional<Skipped> waitSkipped;
    std::int32_t coins = 0; // the game the questions are about
    std::optional<SessionOutcome> game;
    std::optional<Skipped> gameSkipped;

    // Every spin then fails on the takings, as the game's would.
    bool spinsFail() const { return failure == Failure::bankNotAnInteger; }
};

// Everything one run of the tool found out.
struct Report {
    Options options;

    // The counter the questions start from: what --spread asked for, or the
    // game's fresh counter when it asked for 0 or below (unless --raw-counter).
    std::int32_t startSpread = 0;
    bool startRaised = false;

    LongRun longRun;
    double longRunSeconds = 0;
    WaitForWin winGaps;

    // The wait for a win from the start, or what a raw counter of 0 or below
    // means; `firstWinSkipped` says why neither is there.
    std::optional<WaitForWin> firstWin;
    std::optional<NegativeStart> negativeStart;
    std::optional<Skipped> firstWinSkipped;

    std::optional<SessionOutcome> session;
    double sessionSeconds = 0;
    std::optional<Skipped> sessionSkipped;
    std::optional<SessionSample> sessionSample;
    std::optional<Skipped> sessionSampleSkipped;

    std::optional<SimulationResult> simulation;

    std::vector<DrawCheck> checks;
    double checkSeconds = 0;

    std::optional<MachineReading> machine;

    // The parts left out because an option lies outside their range.
    std::vector<Skipped> outOfRange() const;
};

// Works out what the options ask for. `progress` is passed to the simulation.
// Throws MachineFolderError, before any work, for a --machine folder that
// cannot be read.
Report buildReport(const Options& options, std::function<void(double)> progress = {});

// Reads the machine in `directory` (a full path) as the game's opening does, without
// writing anything, and works out what a game of `coins` coins from there
// brings.
MachineReading readMachine(const std::string& directory, std::int32_t coins);

// The report in words, in the environment's language, with numbers written
// in `numbers`.
void writeText(std::ostream& out, const Report& report, const NumberStyle& numbers = {});
// A warning for each part left out by an option outside its range.
void writeOutOfRangeWarnings(std::ostream& out, const Report& report);
void writeJson(std::ostream& out, const Report& report);
void writeSvg(std::ostream& out, const Report& report);

} // namespace vokarin::odds
