/*
 * Writes a Report as one JSON object, for programs rather than people. Small helpers each turn one
 * result type into a json value, and writeJson puts them together under fixed keys that form the
 * output's contract. A report on a machine yields an object with the key "machine" alone;
 * otherwise the long run, start, first win, session and draw checks are written, and the
 * simulation only if it was run. Where a result is missing, a Skipped reason usually takes its
 * place under a key of its own, so readers should test which key is there.
 */
#include "tools/odds/model/simulation/draw_verdict.h"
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
    // Entry 0 belongs to spin 1. The min keeps the end iterator inside a list shorter than 1000,
    // and "longest" gives the uncut length: 1500 entries are listed as 1000 with a longest of
    // 1500, which tells a reader that the tail is cut.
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

// Only outOfRange carries numbers; the other reasons leave value, low and high at 0, so they are
// not written. The key "option" can also hold "via.pb", when the refused input came from the
// counter file.
json skippedJson(const Skipped& s) {
    switch (s.why) {
    case Skipped::Why::notAsked:
        return {{"reason", "notAsked"}};
    case Skipped::Why::noCoins:
        return {{"reason", "noCoins"}};
    case Skipped::Why::spinsFail:
        return {{"reason", "spinsFail"}};
    case Skipped::Why::outOfRange:
        break;
    }
    return {{"reason", "outOfRange"},
            {"option", inputName(s.input)},
            {"value", s.value},
            {"low", s.low},
            {"high", s.high}};
}

// These strings are part of the output format and need not match the enumerators: spreadUnreadable
// is written as "counterUnreadable", in line with the other keys that say counter.
const char* failureName(MachineReading::Failure failure) {
    switch (failure) {
    case MachineReading::Failure::bankUnreadable:
        return "bankUnreadable";
    case MachineReading::Failure::bankNotAnInteger:
        return "bankNotAnInteger";
    case MachineReading::Failure::spreadUnreadable:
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

// An absent optional becomes null, so its key is always there and a reader can tell "not read"
// from a 0. Both branches are wrapped in json because the conditional operator needs one common
// type.
json machineJson(const MachineReading& m) {
    json j = {{"directory", m.directory},
              {"folderExists", m.folderExists},
              {"fresh", m.fresh},
              {"failure", failureName(m.failure)},
              {"message", m.message},
              {"takings", m.takings ? json(*m.takings) : json(nullptr)},
              {"counterRead", m.counterRead ? json(*m.counterRead) : json(nullptr)},
              {"counter", m.counter},
              {"spinsFail", m.spinsFail()},
              {"nextWinChance", m.nextWinChance},
              {"coins", m.game.inputs.coins}};
    if (const auto* wait = m.nextWin.get<WaitForWin>()) {
        j["nextWin"] = waitJson(*wait);
    } else {
        // Part holds either its result or a Skipped, and this one has a single result type, so
        // skipped() cannot be null here.
        j["nextWinSkipped"] = skippedJson(*m.nextWin.skipped());
    }
    if (const auto* game = m.game.get<SessionOutcome>()) {
        j["game"] = sessionOutcomeJson(*game);
    } else if (m.game.skipped()->why != Skipped::Why::spinsFail) {
        // A machine whose every spin fails says so in its failure.
        j["gameSkipped"] = skippedJson(*m.game.skipped());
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
    for (double s : run.stationary) {
        stationary.push_back(s);
    }
    // Only the tail is cut, so an entry's index is still its counter. For an ending of 1e-9,
    // 4e-16, 2e-20 the last two go and the loop stops at 1e-9; tiny values further in stay. At
    // least two entries are kept.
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
    const auto& session = report.session;
    json j = {{"coins", session.inputs.coins}, {"counter", session.inputs.spread}};
    if (const auto* outcome = session.get<SessionOutcome>()) {
        j["exact"] = sessionOutcomeJson(*outcome);
        // The time belongs to the Part and not to the outcome, so it is added here; a machine's
        // game, which uses the same helper, has no such key.
        j["exact"]["seconds"] = session.seconds;
    } else {
        j["exactSkipped"] = skippedJson(*session.skipped());
    }
    const auto& sample = report.sessionSample;
    if (const auto* s = sample.get<SessionSample>()) {
        j["simulated"] = {{"sessions", s->sessions},     {"spinCap", sample.inputs.spinCap},
                          {"capped", s->capped},         {"budgetSpent", s->budgetSpent},
                          {"spins", estimate(s->spins)}, {"coinsWon", estimate(s->coinsWon)}};
    } else if (sample.skipped()->why != Skipped::Why::notAsked) {
        j["simulatedSkipped"] = skippedJson(*sample.skipped());
    }
    return j;
}

// The result does not hold the counter and coins it started from in the fields used here, so the
// inputs come along as a second argument.
json simulationJson(const SimulationResult& sim, const SimulationInputs& inputs) {
    json rows = json::array();
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        rows.push_back({{"shown", payTable[r].shown},
                        {"wins", sim.tally.rowWins[r]},
                        {"probability", estimate(sim.rowProbability[r])}});
    }
    return {{"spins", sim.spins},
            {"counter", inputs.spread},
            {"coins", inputs.coins},
            {"seed", inputs.seed},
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
    // buildReport leaves the first win, session, checks and simulation unasked for a machine, so
    // nothing but the reading is written, although the long run was worked out.
    if (report.machine) {
        j["machine"] = machineJson(*report.machine);
        out << j.dump(2) << "\n";
        return;
    }
    j["longRun"] = longRunJson(report);
    // The counter asked for and the one the questions start from (the game
    // starts a counter of 0 or below at its fresh value).
    j["start"] = {{"counterAsked", report.start.spreadAsked},
                  {"counter", report.start.spread},
                  {"raisedToFresh", report.start.raised},
                  {"rawCounter", report.start.rawCounter}};
    json first = {{"counter", report.firstWin.inputs}};
    if (const auto* wait = report.firstWin.get<WaitForWin>()) {
        first["wait"] = waitJson(*wait);
    } else if (const auto* n = report.firstWin.get<NegativeStart>()) {
        first["negativeStart"] = {{"winProbability", n->winProbability},
                                  {"backToPlayProbability", n->backToPlayProbability},
                                  {"spinsToWrap", n->spinsToWrap},
                                  {"approxSpinsToFirstWin", n->approxSpinsToFirstWin}};
    } else {
        first["skipped"] = skippedJson(*report.firstWin.skipped());
    }
    j["firstWin"] = first;
    j["session"] = sessionJson(report);
    json checks = json::array();
    const auto* drawn = report.checks.get<std::vector<DrawCheck>>();
    // This empty list has to outlive done, which may refer to it. It lets the verdict and the loop
    // run without a null test; the verdict itself is written only if checks were drawn.
    const std::vector<DrawCheck> none;
    const std::vector<DrawCheck>& done = drawn != nullptr ? *drawn : none;
    const DrawVerdict verdict = drawVerdict(done);
    // failsTogether runs parallel to done, so the checks must be written in the order the verdict
    // was given them.
    for (std::size_t i = 0; i < done.size(); ++i) {
        const DrawCheck& c = done[i];
        checks.push_back({{"name", c.name()},
                          {"statisticName", c.statisticName()},
                          {"statistic", c.statistic},
                          {"degrees", c.degrees},
                          {"critical", c.critical},
                          {"pValue", c.pValue},
                          {"passed", c.passed},
                          {"failsTogether", verdict.failsTogether[i]}});
    }
    j["drawChecks"] = {{"spins", report.checks.inputs.spins},
                       {"confidence", drawCheckConfidence},
                       {"checks", checks}};
    if (drawn != nullptr) {
        j["drawChecks"]["verdict"] = {
            {"passed", verdict.passed}, {"method", DrawVerdict::method}, {"level", verdict.level}};
    }
    if (const auto* sim = report.simulation.get<SimulationResult>()) {
        j["simulation"] = simulationJson(*sim, report.simulation.inputs);
    }
    out << j.dump(2) << "\n";
}

} // namespace vokarin::odds
