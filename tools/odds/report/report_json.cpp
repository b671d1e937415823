#include "tools/odds/report/report.h"

#include <nlohmann/json.hpp>

namespace vokarin::odds {
namespace {

using nlohmann::json;

json estimate(const Estimate& e) {
    return {{"value", e.value}, {"ci95HalfWidth", e.halfWidth}};
}

json waitJson(const WaitForWin& w) {
    // The first spins in full; the rest of a long tail only through its quantiles.
    constexpr std::size_t listed = 1000;
    std::vector<double> head(w.probability.begin(),
                             w.probability.begin() + static_cast<std::ptrdiff_t>(
                                                         std::min(listed, w.probability.size())));
    return {{"mean", w.mean},
            {"standardDeviation", w.standardDeviation},
            {"median", w.quantile(0.5)},
            {"quantile90", w.quantile(0.9)},
            {"quantile99", w.quantile(0.99)},
            {"longest", w.probability.size()},
            {"probabilityBySpin", head}};
}

json skippedJson(const Skipped& s) {
    switch (s.why) {
    case Skipped::Why::notAsked:
        return {{"reason", "notAsked"}};
    case Skipped::Why::noCoins:
        return {{"reason", "noCoins"}};
    case Skipped::Why::outOfRange:
        break;
    }
    return {{"reason", "outOfRange"},
            {"option", s.option},
            {"value", s.value},
            {"low", s.low},
            {"high", s.high}};
}

const char* failureName(MachineReading::Failure failure) {
    switch (failure) {
    case MachineReading::Failure::bankUnreadable:
        return "bankUnreadable";
    case MachineReading::Failure::bankNotAnInteger:
        return "bankNotAnInteger";
    case MachineReading::Failure::counterUnreadable:
        return "counterUnreadable";
    case MachineReading::Failure::none:
        break;
    }
    return "none";
}

json sessionOutcomeJson(const SessionOutcome& s) {
    return {{"meanSpins", s.meanSpins},
            {"spinsStandardDeviation", s.spinsStandardDeviation},
            {"medianSpins", s.lengthQuantile(0.5)},
            {"quantile90Spins", s.lengthQuantile(0.9)},
            {"quantile99Spins", s.lengthQuantile(0.99)},
            {"meanCoinsWon", s.meanCoinsWon},
            {"spinsFollowed", s.spinsFollowed},
            {"unfinished", s.unfinished},
            {"neglected", s.neglected}};
}

json machineJson(const MachineReading& m) {
    json j = {{"directory", m.directory},
              {"fresh", m.fresh},
              {"failure", failureName(m.failure)},
              {"message", m.message},
              {"takings", m.takings ? json(*m.takings) : json(nullptr)},
              {"counterRead", m.counterRead ? json(*m.counterRead) : json(nullptr)},
              {"counter", m.counter},
              {"spinsFail", m.spinsFail()},
              {"nextWinChance", m.nextWinChance},
              {"coins", m.coins}};
    if (m.wait) {
        j["nextWin"] = waitJson(*m.wait);
    } else if (m.waitSkipped) {
        j["nextWinSkipped"] = skippedJson(*m.waitSkipped);
    }
    if (m.game) {
        j["game"] = sessionOutcomeJson(*m.game);
    } else if (m.gameSkipped) {
        j["gameSkipped"] = skippedJson(*m.gameSkipped);
    }
    return j;
}

json longRunJson(const Report& report) {
    const LongRun& run = report.longRun;
    json rows = json::array();
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        rows.push_back({{"shown", payTable[r].shown},
                        {"coinsWon", payTable[r].coinsWon},
                        {"probability", run.rowProbability[r]},
                        {"shareOfReturn", run.returnShare(r)}});
    }
    // The distribution down to where it no longer matters.
    std::vector<double> stationary;
    for (std::size_t s = 0; s < run.stationary.size(); ++s) {
        stationary.push_back(run.stationary[s]);
    }
    while (stationary.size() > 2 && stationary.back() < 1e-15) {
        stationary.pop_back();
    }
    return {{"bound", run.bound},
            {"escapePerSpin", run.escapePerSpin},
            {"neglectedProbabilityBound", run.neglectedBound},
            {"probabilitySum", run.probabilitySum},
            {"transitionSumError", run.transitionSumError},
            {"balanceResidual", run.balanceResidual},
            {"seconds", report.longRunSeconds},
            {"returnToPlayer", run.returnToPlayer},
            {"hitFrequency", run.hitFrequency},
            {"meanSpinsBetweenWins", run.meanSpinsBetweenWins},
            {"takingsPer1000Spins", run.takingsPer1000Spins},
            {"meanCounter", run.meanSpread},
            {"payRows", rows},
            {"stationaryByCounter", stationary},
            {"winGaps", waitJson(report.winGaps)}};
}

json sessionJson(const Report& report) {
    json j = {{"coins", report.options.sessionCoins()}, {"counter", report.startSpread}};
    if (report.session) {
        j["exact"] = sessionOutcomeJson(*report.session);
        j["exact"]["seconds"] = report.sessionSeconds;
    } else if (report.sessionSkipped) {
        j["exactSkipped"] = skippedJson(*report.sessionSkipped);
    }
    if (report.sessionSample) {
        const SessionSample& s = *report.sessionSample;
        j["simulated"] = {{"sessions", s.sessions},     {"spinCap", report.options.sessionCap},
                          {"capped", s.capped},         {"budgetSpent", s.budgetSpent},
                          {"spins", estimate(s.spins)}, {"coinsWon", estimate(s.coinsWon)}};
    } else if (report.sessionSampleSkipped) {
        j["simulatedSkipped"] = skippedJson(*report.sessionSampleSkipped);
    }
    return j;
}

json simulationJson(const SimulationResult& sim, const Report& report) {
    json rows = json::array();
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        rows.push_back({{"shown", payTable[r].shown},
                        {"wins", sim.tally.rowWins[r]},
                        {"probability", estimate(sim.rowProbability[r])}});
    }
    return {{"spins", sim.spins},
            {"counter", report.startSpread},
            {"coins", report.options.sessionCoins()},
            {"seed", report.options.seed},
            {"replications", sim.replications},
            {"threads", sim.threads},
            {"seconds", sim.seconds},
            {"returnToPlayer", estimate(sim.returnToPlayer)},
            {"hitFrequency", estimate(sim.hitFrequency)},
            {"meanSpinsBetweenWins", estimate(sim.meanSpinsBetweenWins)},
            {"takingsPer1000Spins", estimate(sim.takingsPer1000Spins)},
            {"meanCounter", estimate(sim.meanSpread)},
            {"payRows", rows},
            {"replicationsOutOfCoins", sim.replicationsOutOfCoins},
            {"spinsToNoCoins", estimate(sim.spinsToNoCoins)},
            {"counterCounts", sim.tally.spreadSeen},
            {"gapCounts", sim.tally.gapSeen}};
}

} // namespace

void writeJson(std::ostream& out, const Report& report) {
    json j;
    if (report.machine) {
        j["machine"] = machineJson(*report.machine);
        out << j.dump(2) << "\n";
        return;
    }
    j["longRun"] = longRunJson(report);
    // The counter asked for and the one the questions start from (the game
    // starts a counter of 0 or below at its fresh value).
    j["start"] = {{"counterAsked", report.options.spread},
                  {"counter", report.startSpread},
                  {"raisedToFresh", report.startRaised},
                  {"rawCounter", report.options.rawCounter}};
    json first = {{"counter", report.startSpread}};
    if (report.firstWin) {
        first["wait"] = waitJson(*report.firstWin);
    } else if (report.negativeStart) {
        const NegativeStart& n = *report.negativeStart;
        first["negativeStart"] = {{"winProbability", n.winProbability},
                                  {"backToPlayProbability", n.backToPlayProbability},
                                  {"spinsToWrap", n.spinsToWrap},
                                  {"approxSpinsToFirstWin", n.approxSpinsToFirstWin}};
    } else if (report.firstWinSkipped) {
        first["skipped"] = skippedJson(*report.firstWinSkipped);
    }
    j["firstWin"] = first;
    j["session"] = sessionJson(report);
    json checks = json::array();
    for (const DrawCheck& c : report.checks) {
        checks.push_back({{"name", c.name()},
                          {"statisticName", c.statisticName()},
                          {"statistic", c.statistic},
                          {"degrees", c.degrees},
                          {"critical", c.critical},
                          {"pValue", c.pValue},
                          {"passed", c.passed}});
    }
    j["drawChecks"] = {{"spins", report.options.checkSpins},
                       {"confidence", drawCheckConfidence},
                       {"checks", checks}};
    if (report.simulation) {
        j["simulation"] = simulationJson(*report.simulation, report);
    }
    out << j.dump(2) << "\n";
}

} // namespace vokarin::odds
