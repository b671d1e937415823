/*
 * Runs the analyses the options ask for, one after another, and gathers the results in a Report.
 * The long run is worked out every time and comes first, since the win gaps are derived from it.
 * The first win and the exact session each leave either a result or a note saying why there is
 * none, while the sampled sessions, draw checks and spin simulation stay empty unless asked for.
 */
#include "report.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace vokarin::odds {
namespace {

// The threads of the exact session and the simulation: as asked, or every core.
unsigned threadsFor(const Options& options) {
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    return options.threads != 0 ? options.threads
                                : std::max(1u, std::thread::hardware_concurrency());
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void addFirstWin(const Options& options, Report& report) {
    // A counter of exactly 0 belongs to this branch, so waitFromSpread only gets 1 up to
    // maxFirstWinStart.
    if (options.spread <= 0) {
        report.negativeStart = analyseNegativeStart(options.spread);
    } else if (options.spread <= maxFirstWinStart) {
        report.firstWin = waitFromSpread(options.spread);
    } else {
        report.firstWinNote = "the wait for a win is tabulated from counters up to " +
                              std::to_string(maxFirstWinStart);
    }
}

void addSession(const Options& options, Report& report) {
    if (!options.exactSession) {
        // The first reason that applies is the one reported: with --no-session and 0 coins the
        // note says skipped.
        report.sessionNote = "skipped (--no-session)";
    } else if (options.coins < 1) {
        report.sessionNote =
            "not followed: from no coins or fewer a session ends only if a\n"
            "  win brings the coins back to exactly 0 (simulate it with --sessions)";
    } else if (options.coins > maxSessionCoins) {
        report.sessionNote =
            "the exact session is followed for up to " + std::to_string(maxSessionCoins) + " coins";
    } else if (options.spread < 1 || options.spread > maxSessionSpread) {
        report.sessionNote =
            "the exact session is followed from counters 1.." + std::to_string(maxSessionSpread);
    } else {
        // Timed only when the session is worked out; otherwise sessionSeconds stays 0.
        const auto start = std::chrono::steady_clock::now();
        report.session = analyseSession(options.coins, options.spread, sessionSpinLimit,
                                        sessionOpenLimit, threadsFor(options));
        report.sessionSeconds = secondsSince(start);
    }
}

} // namespace

Report buildReport(const Options& options, std::function<void(double)> progress) {
    Report report;
    report.options = options;

    auto start = std::chrono::steady_clock::now();
    report.longRun = analyseLongRun();
    report.winGaps = winGaps(report.longRun);
    report.longRunSeconds = secondsSince(start);

    addFirstWin(options, report);
    addSession(options, report);
    // Independent of addSession, so it also runs with --no-session or from 0 coins.
    if (options.sessions != 0) {
        report.sessionSample = simulateSessions(options.coins, options.spread, options.sessions,
                                                options.seed, options.sessionCap);
    }
    if (options.checkSpins != 0) {
        start = std::chrono::steady_clock::now();
        // The checks get a seed derived from options.seed, while both simulations are given the
        // seed itself.
        report.checks = checkDraws(replicationSeed(options.seed, 0xC4EC), options.checkSpins);
        report.checkSeconds = secondsSince(start);
    }
    if (options.simulateSpins != 0) {
        SimulationRequest request;
        request.spins = options.simulateSpins;
        request.spread = options.spread;
        request.coins = options.coins;
        request.seed = options.seed;
        request.threads = threadsFor(options);
        // Last use of the callback, so it is moved; without a simulation it is never called.
        request.progress = std::move(progress);
        report.simulation = simulate(request);
    }
    return report;
}

} // namespace vokarin::odds
