#include "tools/odds/report/report.h"

#include "game/open_and_save.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace vokarin::odds {
namespace {

// The threads of the exact session and the simulation: as asked, or every core.
unsigned threadsFor(const Options& options) {
    return options.threads != 0 ? options.threads
                                : std::max(1U, std::thread::hardware_concurrency());
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void addFirstWin(Report& report) {
    const std::int32_t s = report.start.spread;
    report.firstWin.inputs = s;
    if (s <= 0) {
        report.firstWin.result = analyseNegativeStart(s);
    } else if (s <= maxFirstWinStart) {
        report.firstWin.result = waitFromSpread(s);
    } else {
        report.firstWin.result =
            Skipped::outOfRange(Skipped::Input::spreadOption, s, 1, maxFirstWinStart);
    }
}

void addSession(Report& report, const Options& options) {
    const std::int32_t coins = options.sessionCoins();
    const std::int32_t spread = report.start.spread;
    report.session.inputs = {.coins = coins, .spread = spread};
    if (!options.exactSession) {
        report.session.result = Skipped::because(Skipped::Why::notAsked);
    } else if (coins < 1) {
        report.session.result = Skipped::because(Skipped::Why::noCoins);
    } else if (coins > maxSessionCoins) {
        report.session.result =
            Skipped::outOfRange(Skipped::Input::coinsOption, coins, 1, maxSessionCoins);
    } else if (spread < 1 || spread > maxSessionSpread) {
        report.session.result =
            Skipped::outOfRange(Skipped::Input::spreadOption, spread, 1, maxSessionSpread);
    } else {
        const auto start = std::chrono::steady_clock::now();
        report.session.result =
            analyseSession(coins, spread, sessionSpinLimit, sessionOpenLimit, threadsFor(options));
        report.session.seconds = secondsSince(start);
    }

    report.sessionSample.inputs = {.coins = coins,
                                   .spread = spread,
                                   .sessions = options.sessions,
                                   .seed = options.seed,
                                   .spinCap = options.sessionCap};
    if (options.sessions != 0) {
        if (coins < 1) {
            report.sessionSample.result = Skipped::because(Skipped::Why::noCoins);
        } else {
            report.sessionSample.result =
                simulateSessions(coins, spread, options.sessions, options.seed, options.sessionCap);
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
    for (const Skipped* part :
         {firstWin.skipped(), session.skipped(), machine ? machine->nextWin.skipped() : nullptr,
          machine ? machine->game.skipped() : nullptr}) {
        if (part != nullptr && part->why == Skipped::Why::outOfRange) {
            found.push_back(*part);
        }
    }
    return found;
}

Report buildReport(const Options& options, std::function<void(double)> progress) {
    Report report;
    const std::int32_t spread =
        options.rawCounter ? options.spread : spreadAtOpening(options.spread);
    report.start = {.spreadAsked = options.spread,
                    .spread = spread,
                    .raised = spread != options.spread,
                    .rawCounter = options.rawCounter};
    const std::optional<std::string> machineFolder =
        options.machine ? std::optional(findMachineFolder(options.machineDirectory)) : std::nullopt;

    auto start = std::chrono::steady_clock::now();
    report.longRun = analyseLongRun();
    report.winGaps = winGaps(report.longRun);
    report.longRunSeconds = secondsSince(start);

    if (machineFolder) {
        // A player's question about their own machine: that machine alone.
        report.machine = readMachine(*machineFolder, options.sessionCoins());
        return report;
    }

    addFirstWin(report);
    addSession(report, options);
    report.checks.inputs = {.spins = options.checkSpins, .seed = options.seed};
    if (options.checkSpins != 0) {
        start = std::chrono::steady_clock::now();
        report.checks.result =
            checkDraws(replicationSeed(options.seed, drawCheckReplication), options.checkSpins);
        report.checks.seconds = secondsSince(start);
    }
    report.simulation.inputs = {.spins = options.simulateSpins,
                                .spread = spread,
                                .coins = options.sessionCoins(),
                                .seed = options.seed};
    if (options.simulateSpins != 0) {
        SimulationRequest request;
        request.spins = options.simulateSpins;
        request.spread = spread;
        request.coins = options.sessionCoins();
        request.seed = options.seed;
        request.threads = threadsFor(options);
        request.progress = std::move(progress);
        report.simulation.result = simulate(request);
    }
    return report;
}

} // namespace vokarin::odds
