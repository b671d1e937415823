#pragma once

#include "game/open_and_save.h"
#include "tools/odds/model/exact/first_win.h"
#include "tools/odds/model/exact/long_run.h"
#include "tools/odds/model/exact/negative_start.h"
#include "tools/odds/model/exact/session.h"
#include "tools/odds/model/simulation/draw_checks.h"
#include "tools/odds/model/simulation/session_simulation.h"
#include "tools/odds/model/simulation/simulator.h"
#include "tools/odds/report/report_request.h"
#include "tools/odds/text/text_format.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace vokarin::odds {

// Why a part of the report was not worked out. The writers turn it into
// words; the model holds only the reason and the numbers behind it.
struct Skipped {
    enum class Why {
        notAsked,   // not asked for (--no-session, no --sessions, no --simulate, --checks 0)
        noCoins,    // the game does not spin without a coin
        spinsFail,  // every spin of the machine fails on its takings
        outOfRange, // `input` is `value`, outside low..high, the range this part covers
    };
    // The input a part was refused for: an option, or the machine's own counter file.
    enum class Input { coinsOption, spreadOption, counterFile };
    Why why = Why::notAsked;
    Input input = Input::coinsOption;
    std::int64_t value = 0;
    std::int64_t low = 0;
    std::int64_t high = 0;

    static Skipped because(Why why) {
        Skipped s;
        s.why = why;
        return s;
    }
    static Skipped outOfRange(Input input, std::int64_t value, std::int64_t low,
                              std::int64_t high) {
        return {Why::outOfRange, input, value, low, high};
    }
};

// How an input a part was refused for is written: "--coins", "--spread", "via.pb".
const char* inputName(Skipped::Input input);

// One part of the report: the inputs it was worked out from, and what came
// of them, one of the Results or the reason it was skipped (at first: not asked).
template <class Inputs, class... Results> struct Part {
    Inputs inputs{};
    std::variant<Skipped, Results...> result;
    double seconds = 0; // spent working it out

    template <class R> [[nodiscard]] const R* get() const { return std::get_if<R>(&result); }
    [[nodiscard]] const Skipped* skipped() const { return std::get_if<Skipped>(&result); }
};

// The inputs of the exact session and of a machine's next game.
struct SessionInputs {
    std::int32_t coins = 0;
    std::int32_t spread = 0; // spread: the odds counter it starts from
};

// The inputs of the simulated sessions.
struct SessionSampleInputs {
    std::int32_t coins = 0;
    std::int32_t spread = 0;
    std::uint64_t sessions = 0;
    std::uint64_t seed = 0;
    std::uint64_t spinCap = 0; // the spins after which one session is stopped
};

// The inputs of the simulation.
struct SimulationInputs {
    std::uint64_t spins = 0;
    std::int32_t spread = 0;
    std::int32_t coins = 0;
    std::uint64_t seed = 0;
};

// The inputs of the draw checks.
struct CheckInputs {
    std::uint64_t spins = 0; // spins of draws; 0: none
    std::uint64_t seed = 0;  // the run's seed, whose drawCheckReplication they draw from
};

// The counter asked for and the one the questions start from.
struct StartInputs {
    std::int32_t spreadAsked = 0; // as --spread gave it
    // The counter the questions start from: spreadAsked, or the game's fresh
    // counter when it is 0 or below (unless rawCounter).
    std::int32_t spread = 0;
    bool raised = false; // spread is not spreadAsked
    bool rawCounter = false;
};

// A folder's machine as the game's opening finds it (--machine).
struct MachineReading {
    std::string directory; // as a full path
    // The folder is there; where it is not, no game has been played in it
    // yet, and the game opens a new machine (fresh).
    bool folderExists = true;
    // The folder holds neither "data.dm" nor "via.pb": the game opens a new
    // machine there (and says it found no file).
    bool fresh = false;
    // The step of the opening that failed first, with the game's own message.
    using Failure = CountersRead::Failure;
    Failure failure = Failure::none;
    std::string message;
    std::optional<std::int32_t> takings;     // from "data.dm", when it holds an integer
    std::optional<std::int32_t> counterRead; // what "via.pb" holds, when the opening read it
    std::int32_t counter = 0;                // the counter the game starts with
    double nextWinChance = 0;
    Part<std::int32_t, WaitForWin> nextWin; // the wait for the next win, from `counter`
    Part<SessionInputs, SessionOutcome> game;

    // Every spin then fails on the takings, as the game's would.
    [[nodiscard]] bool spinsFail() const { return failure == Failure::bankNotAnInteger; }
};

// Everything one run of the tool found out.
struct Report {
    StartInputs start;

    LongRun longRun;
    double longRunSeconds = 0;
    WaitForWin winGaps;

    // The wait for a win from the start, or what a raw counter of 0 or below
    // means; the input is the counter it starts from.
    Part<std::int32_t, WaitForWin, NegativeStart> firstWin;
    Part<SessionInputs, SessionOutcome> session;
    Part<SessionSampleInputs, SessionSample> sessionSample;
    Part<SimulationInputs, SimulationResult> simulation;
    Part<CheckInputs, std::vector<DrawCheck>> checks;

    std::optional<MachineReading> machine;

    // The parts left out because an input lies outside their range.
    [[nodiscard]] std::vector<Skipped> outOfRange() const;
};

// Works out what `request` asks for. `progress` is passed to the simulation.
Report buildReport(const ReportRequest& request, std::function<void(double)> progress = {});

// Reads the machine in `folder` as the game's opening does, without writing
// anything, and works out on `threads` threads what a game of `coins` coins
// from there brings.
MachineReading readMachine(const MachineFolder& folder, std::int32_t coins, unsigned threads = 1);

// The report in words, in the environment's language, with numbers written
// in `numbers`.
void writeText(std::ostream& out, const Report& report, const NumberStyle& numbers = {});
// A warning for each part left out by an option outside its range.
void writeOutOfRangeWarnings(std::ostream& out, const Report& report);
void writeJson(std::ostream& out, const Report& report);
void writeSvg(std::ostream& out, const Report& report);

} // namespace vokarin::odds
