/*
 * Turns a Report into a single JSON document on a stream. writeJson builds the whole tree in
 * memory, taking most parts from helpers that read the report and return a json value, and prints
 * it only at the end. Optional parts of the report decide which keys exist, so a reader has to
 * test for a key before using it. Probabilities stay fractions of 1 and numbers are not rounded
 * for display, unlike in the text report.
 */
#include "report.h"

#include <nlohmann/json.hpp>

namespace vokarin::odds {
namespace {

using nlohmann::json;

json estimate(const Estimate& e) {
    return {{"value", e.value}, {"ci95HalfWidth", e.halfWidth}};
}

// The quantiles and "longest" come from the full distribution, so a list that was cut shows by
// "longest" being greater than its length. Entry k is the chance of a wait of k + 1 spins: with
// 2500 entries, "longest" is 2500 and the list ends at spin 1000.
json waitJson(const WaitForWin& w) {
    // The first spins in full; the rest of a long tail only through its quantiles.
    constexpr std::size_t listed = 1000;
    // The smaller of the two counts keeps the end iterator inside a distribution shorter than the
    // limit: 12 entries give all 12.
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

json longRunJson(const Report& report) {
    const LongRun& run = report.longRun;
    // An explicit array makes an empty table come out as [], where a default json value would be
    // null.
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
    // Only the tail is cut, so an entry's position remains its counter, and a tiny value below a
    // larger one survives. Entries 0 and 1 stay whatever they hold: {0, 0.6, 0.4, 1e-16, 1e-17}
    // becomes {0, 0.6, 0.4}.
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
            {"meanSpread", run.meanSpread},
            {"payRows", rows},
            {"stationaryBySpread", stationary},
            {"winGaps", waitJson(report.winGaps)}};
}

json sessionJson(const Report& report) {
    json j = {{"coins", report.options.coins}, {"spread", report.options.spread}};
    if (report.session) {
        const SessionOutcome& s = *report.session;
        // lengthQuantile gives -1 for a quantile beyond the spins that were followed: if the
        // finished sessions add up to only 0.98, quantile99Spins is -1 while medianSpins is still
        // a spin count.
        j["exact"] = {{"meanSpins", s.meanSpins},
                      {"spinsStandardDeviation", s.spinsStandardDeviation},
                      {"medianSpins", s.lengthQuantile(0.5)},
                      {"quantile99Spins", s.lengthQuantile(0.99)},
                      {"meanCoinsWon", s.meanCoinsWon},
                      {"spinsFollowed", s.spinsFollowed},
                      {"unfinished", s.unfinished},
                      {"neglected", s.neglected},
                      {"seconds", report.sessionSeconds}};
    } else {
        j["exactNote"] = report.sessionNote;
    }
    if (report.sessionSample) {
        const SessionSample& s = *report.sessionSample;
        j["simulated"] = {{"sessions", s.sessions},     {"spinCap", report.options.sessionCap},
                          {"capped", s.capped},         {"budgetSpent", s.budgetSpent},
                          {"spins", estimate(s.spins)}, {"coinsWon", estimate(s.coinsWon)}};
    }
    return j;
}

// spinsToNoCoins is written even when replicationsOutOfCoins is 0, so a reader should look at that
// count first; the text report leaves the estimate out in that case.
json simulationJson(const SimulationResult& sim, const Report& report) {
    json rows = json::array();
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        rows.push_back({{"shown", payTable[r].shown},
                        {"wins", sim.tally.rowWins[r]},
                        {"probability", estimate(sim.rowProbability[r])}});
    }
    return {{"spins", sim.spins},
            {"spread", report.options.spread},
            {"coins", report.options.coins},
            {"seed", report.options.seed},
            {"replications", sim.replications},
            {"threads", sim.threads},
            {"seconds", sim.seconds},
            {"returnToPlayer", estimate(sim.returnToPlayer)},
            {"hitFrequency", estimate(sim.hitFrequency)},
            {"meanSpinsBetweenWins", estimate(sim.meanSpinsBetweenWins)},
            {"takingsPer1000Spins", estimate(sim.takingsPer1000Spins)},
            {"meanSpread", estimate(sim.meanSpread)},
            {"payRows", rows},
            {"replicationsOutOfCoins", sim.replicationsOutOfCoins},
            {"spinsToNoCoins", estimate(sim.spinsToNoCoins)},
            {"spreadCounts", sim.tally.spreadSeen},
            {"gapCounts", sim.tally.gapSeen}};
}

} // namespace

void writeJson(std::ostream& out, const Report& report) {
    json j;
    j["longRun"] = longRunJson(report);
    json first = {{"spread", report.options.spread}};
    // Exactly one of "wait", "negativeStart" and "note" joins the spread, and the exact wait takes
    // precedence if several are set.
    if (report.firstWin) {
        first["wait"] = waitJson(*report.firstWin);
    } else if (report.negativeStart) {
        const NegativeStart& n = *report.negativeStart;
        first["negativeStart"] = {{"winProbability", n.winProbability},
                                  {"backToPlayProbability", n.backToPlayProbability},
                                  {"spinsToWrap", n.spinsToWrap},
                                  {"approxSpinsToFirstWin", n.approxSpinsToFirstWin}};
    } else {
        first["note"] = report.firstWinNote;
    }
    j["firstWin"] = first;
    j["session"] = sessionJson(report);
    json checks = json::array();
    for (const DrawCheck& c : report.checks) {
        checks.push_back({{"name", c.name},
                          {"statisticName", c.statisticName},
                          {"statistic", c.statistic},
                          {"degrees", c.degrees},
                          {"critical", c.critical},
                          {"pValue", c.pValue},
                          {"passed", c.passed}});
    }
    // The confidence is a literal here and again in the heading of writeChecks, so a change has to
    // be made in both. With no checks the list is empty but the key remains.
    j["drawChecks"] = {
        {"spins", report.options.checkSpins}, {"confidence", 0.99}, {"checks", checks}};
    if (report.simulation) {
        j["simulation"] = simulationJson(*report.simulation, report);
    }
    // An exception while the tree is built or dumped leaves the stream untouched. The library
    // writes NaN and infinity as null and orders the keys of an object by name, not by insertion.
    out << j.dump(2) << "\n";
}

} // namespace vokarin::odds
