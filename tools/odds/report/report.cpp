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
                                : std::max(1u, std::thread::hardware_concurrency());
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void addFirstWin(Report& report) {
    const std::int32_t s = report.startSpread;
    if (s <= 0) {
        report.negativeStart = analyseNegativeStart(s);
    } else if (s <= maxFirstWinStart) {
        report.firstWin = waitFromSpread(s);
    } else {
        report.firstWinSkipped = Skipped::outOfRange("--spread", s, 1, maxFirstWinStart);
    }
}

void addSession(Report& report) {
    const Options& options = report.options;
    const std::int32_t coins = options.sessionCoins();
    if (!options.exactSession) {
        report.sessionSkipped = Skipped::because(Skipped::Why::notAsked);
    } else if (coins < 1) {
        report.sessionSkipped = Skipped::because(Skipped::Why::noCoins);
    } else if (coins > maxSessionCoins) {
        report.sessionSkipped = Skipped::outOfRange("--coins", coins, 1, maxSessionCoins);
    } else if (report.startSpread < 1 || report.startSpread > maxSessionSpread) {
        report.sessionSkipped =
            Skipped::outOfRange("--spread", report.startSpread, 1, maxSessionSpread);
    } else {
        const auto start = std::chrono::steady_clock::now();
        report.session = analyseSession(coins, report.startSpread, sessionSpinLimit,
                                        sessionOpenLimit, threadsFor(options));
        report.sessionSeconds = secondsSince(start);
    }
    if (options.sessions != 0) {
        if (coins < 1) {
            report.sessionSampleSkipped = Skipped::because(Skipped::Why::noCoins);
        } else {
            report.sessionSample = simulateSessions(coins, report.startSpread, options.sessions,
                                                    options.seed, options.sessionCap);
        }
    }
}

} // namespace

std::vector<Skipped> Report::outOfRange() const {
    std::vector<Skipped> found;
    for (const std::optional<Skipped>* part :
         {&firstWinSkipped, &sessionSkipped, machine ? &machine->waitSkipped : nullptr,
          machine ? &machine->gameSkipped : nullptr}) {
        if (part != nullptr && *part && (*part)->why == Skipped::Why::outOfRange) {
            found.push_back(**part);
        }
    }
    return found;
}

Report buildReport(const Options& options, std::function<void(double)> progress) {
    Report report;
    report.options = options;
    report.startSpread = options.rawCounter ? options.spread : spreadAtOpening(options.spread);
    report.startRaised = report.startSpread != options.spread;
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
    addSession(report);
    if (options.checkSpins != 0) {
        start = std::chrono::steady_clock::now();
        report.checks =
            checkDraws(replicationSeed(options.seed, drawCheckReplication), options.checkSpins);
        report.checkSeconds = secondsSince(start);
    }
    if (options.simulateSpins != 0) {
        SimulationRequest request;
        request.spins = options.simulateSpins;
        request.spread = report.startSpread;
        request.coins = options.sessionCoins();
        request.seed = options.seed;
        request.threads = threadsFor(options);
        request.progress = std::move(progress);
        report.simulation = simulate(request);
    }
    return report;
}

} // namespace vokarin::odds
