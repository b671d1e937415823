/*
 * Builds a Report by running the exact model, the draw checks and the simulations, and keeps each
 * answer beside the inputs it came from. buildReport settles the starting counter first, because
 * the later parts read it from report.start. The long run is worked out for any request; a request
 * about a machine then adds that machine's reading and returns, which leaves the other parts at
 * their initial notAsked. Otherwise the first win, the sessions, the checks and the simulation
 * follow in turn, and a part that cannot be answered holds a Skipped reason instead.
 */
#include "tools/odds/report/report.h"

#include "game/open_and_save.h"
#include "tools/odds/report/exact_parts.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <variant>

namespace vokarin::odds {
namespace {

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Must run after buildReport has set report.start. A refusal from waitOrWhyNot is kept as the
// result, so that the writers can name --spread and the range it missed.
void addFirstWin(Report& report) {
    const std::int32_t s = report.start.spread;
    report.firstWin.inputs = s;
    if (s <= 0) {
        report.firstWin.result = analyseNegativeStart(s);
    } else {
        std::variant<Skipped, WaitForWin> wait = waitOrWhyNot(s, Skipped::Input::spreadOption);
        if (auto* found = std::get_if<WaitForWin>(&wait)) {
            report.firstWin.result = std::move(*found);
        } else {
            report.firstWin.result = std::get<Skipped>(wait);
        }
    }
}

void addSession(Report& report, const ReportRequest& request) {
    const std::int32_t coins = request.coins;
    const std::int32_t spread = report.start.spread;
    report.session.inputs = {.coins = coins, .spread = spread};
    if (!request.exactSession) {
        report.session.result = Skipped::because(Skipped::Why::notAsked);
    } else {
        const auto start = std::chrono::steady_clock::now();
        report.session.result =
            sessionOrWhyNot(coins, spread, Skipped::Input::spreadOption, false, request.threads);
        report.session.seconds = secondsSince(start);
    }

    // The inputs are recorded even when no sessions are asked for. With 0 sessions the result
    // keeps its default, a Skipped of notAsked, so noCoins appears only when somebody asked for
    // the sample.
    report.sessionSample.inputs = {.coins = coins,
                                   .spread = spread,
                                   .sessions = request.sessions,
                                   .seed = request.seed,
                                   .spinCap = request.sessionCap};
    if (request.sessions != 0) {
        if (coins < 1) {
            report.sessionSample.result = Skipped::because(Skipped::Why::noCoins);
        } else {
            report.sessionSample.result =
                simulateSessions(coins, spread, request.sessions, request.seed, request.sessionCap);
        }
    }
}

} // namespace

const char* inputName(Skipped::Input input) {
    switch (input) {
    case Skipped::Input::coinsOption:
        return "--coins";
    case Skipped::Input::spreadOption:
        return "--spread";
    case Skipped::Input::counterFile:
        break;
    }
    return "via.pb";
}

std::vector<Skipped> Report::outOfRange() const {
    std::vector<Skipped> found;
    // A null pointer stands for a part that has a result or for a missing machine, and is passed
    // over. The reasons are copied into the vector, which therefore does not depend on the
    // report's lifetime.
    for (const Skipped* part :
         {firstWin.skipped(), session.skipped(), machine ? machine->nextWin.skipped() : nullptr,
          machine ? machine->game.skipped() : nullptr}) {
        if (part != nullptr && part->why == Skipped::Why::outOfRange) {
            found.push_back(*part);
        }
    }
    return found;
}

Report buildReport(const ReportRequest& request, std::function<void(double)> progress) {
    Report report;
    const std::int32_t spread =
        request.rawCounter ? request.spread : spreadAtOpening(request.spread);
    report.start = {.spreadAsked = request.spread,
                    .spread = spread,
                    .raised = spread != request.spread,
                    .rawCounter = request.rawCounter};

    // The time covers the win gaps too, since they are derived from the long run just solved.
    auto start = std::chrono::steady_clock::now();
    report.longRun = analyseLongRun();
    report.winGaps = winGaps(report.longRun);
    report.longRunSeconds = secondsSince(start);

    if (request.machine) {
        // A player's question about their own machine: that machine alone.
        report.machine = readMachine(*request.machine, request.coins, request.threads);
        return report;
    }

    addFirstWin(report);
    addSession(report, request);
    report.checks.inputs = {.spins = request.checkSpins, .seed = request.seed};
    if (request.checkSpins != 0) {
        start = std::chrono::steady_clock::now();
        report.checks.result =
            checkDraws(replicationSeed(request.seed, drawCheckReplication), request.checkSpins);
        report.checks.seconds = secondsSince(start);
    }
    report.simulation.inputs = {.spins = request.simulateSpins,
                                .spread = spread,
                                .coins = request.coins,
                                .seed = request.seed};
    if (request.simulateSpins != 0) {
        SimulationRequest simulation;
        simulation.spins = request.simulateSpins;
        simulation.spread = spread;
        simulation.coins = request.coins;
        simulation.seed = request.seed;
        simulation.threads = request.threads;
        // This is the one use of progress, so moving it is fine; without a simulation it is never
        // called.
        simulation.progress = std::move(progress);
        report.simulation.result = simulate(simulation);
    }
    return report;
}

} // namespace vokarin::odds
