/*
 * Writes a Report as plain text for a console, one section after the other. Each section function
 * reads the report, formats its figures through the printf-style helper format and streams the
 * result. The exact long-run figures come with simulated ones beside them when the report has a
 * simulation. Sections end with their own blank line, so one that has nothing to say can return
 * without leaving a gap.
 */
#include "report.h"
#include "statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace vokarin::odds {
namespace {

// The attribute makes the compiler check the arguments of each call against a literal pattern,
// counting the pattern as parameter 1 and the values from parameter 2. It sits on a declaration of
// its own because GCC does not accept it in this place on a definition.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// Formats in two passes: the first only measures, the second writes into a string of that size.
// For "%d" with 42 the measured size is 2, the buffer gets 3 characters for the closing zero, and
// the final resize takes it back to 2. A formatting error gives a negative size, which is treated
// as 0 and yields an empty string.
std::string format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list again;
    // The first vsnprintf uses up its argument list, so the second pass needs a copy taken
    // beforehand.
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string text(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), pattern, again);
    va_end(again);
    text.resize(static_cast<std::size_t>(std::max(size, 0)));
    return text;
}

// The pattern is applied twice, so it must take exactly one double: 0.9512 and 0.0021 with "%.4f"
// give "0.9512 ± 0.0021". In UTF-8 the sign takes two bytes while printf widths count bytes, so in
// tables this text belongs in the last, unpadded column.
std::string withCi(const Estimate& e, const char* pattern) {
    return format(pattern, e.value) + " ± " + format(pattern, e.halfWidth);
}

// The counter below which a share q of the long run is spent.
std::int32_t spreadQuantile(const LongRun& run, double q) {
    const std::size_t s = firstIndexReaching(run.stationary, q, 1);
    // An index equal to the size means that the kept counters never add up to q; the highest kept
    // counter is then the answer.
    return s < run.stationary.size() ? static_cast<std::int32_t>(s) : run.bound;
}

// The search starts at 1 because 0 is not among the counters kept. Only a strictly larger value
// replaces the best, so the lowest counter wins a tie: {0, 0.3, 0.3, 0.2} gives 1. The caller uses
// the result as an index, so the distribution needs at least two entries.
std::int32_t spreadMode(const LongRun& run) {
    std::size_t best = 1;
    for (std::size_t s = 1; s < run.stationary.size(); ++s) {
        if (run.stationary[s] > run.stationary[best]) {
            best = s;
        }
    }
    return static_cast<std::int32_t>(best);
}

void writeLongRun(std::ostream& out, const Report& report) {
    const LongRun& run = report.longRun;
    // A null pointer stands for "no simulation" and empties the last column of both tables below.
    const SimulationResult* sim = report.simulation ? &*report.simulation : nullptr;
    out << "Long run, exact: the odds counter as a Markov chain\n";
    // The long-run sum is shown as its distance from 1, whereas the JSON report holds the sum
    // itself.
    out << format(
        "  From any counter of 1 or more the counter stays at 1 or more: a spin begun at\n"
        "  1 or 2 always wins, and every other loss lowers it by one. Counters 1..%d\n"
        "  are kept; a win jumps past %d with probability %.1e a spin, and the\n"
        "  counter spends less than %.1e of the time above it. Each spin's\n"
        "  probabilities sum to 1 within %.0e, the long-run ones too within %.0e,\n"
        "  and the balance pi P = pi holds within %.0e. Solved in %.1f ms.\n\n",
        run.bound, run.bound, run.escapePerSpin, run.neglectedBound, run.transitionSumError,
        std::fabs(run.probabilitySum - 1.0), run.balanceResidual, report.longRunSeconds * 1000);

    out << format("  %-30s %-15s %s\n", "figure", "exact", sim ? "simulated, 95% CI" : "");
    // The exact figure is first turned into text with its own pattern and then padded as a string,
    // which keeps the columns aligned whatever the precision. The same pattern serves the
    // simulated figure, so both show the same number of decimals.
    auto line = [&](const char* name, double exact, const char* pattern, const Estimate* e) {
        out << format("  %-30s ", name) << format("%-15s ", format(pattern, exact).c_str())
            << (e ? withCi(*e, pattern) : std::string()) << "\n";
    };
    line("return to player (per coin)", run.returnToPlayer, "%.6f",
         sim ? &sim->returnToPlayer : nullptr);
    line("hit frequency (per spin)", run.hitFrequency, "%.6f", sim ? &sim->hitFrequency : nullptr);
    line("mean spins between wins", run.meanSpinsBetweenWins, "%.4f",
         sim ? &sim->meanSpinsBetweenWins : nullptr);
    line("takings per 1,000 spins", run.takingsPer1000Spins, "%.3f",
         sim ? &sim->takingsPer1000Spins : nullptr);
    line("mean counter as a spin begins", run.meanSpread, "%.4f", sim ? &sim->meanSpread : nullptr);

    out << format("\n  %-6s %-5s %-18s %-16s %s\n", "shown", "pays", "probability/spin",
                  "share of return", sim ? "simulated, 95% CI" : "");
    for (std::size_t r = 0; r < payTable.size(); ++r) {
        // The widths repeat those of the heading above and must change with them. The share is
        // formatted separately so that its percent sign is padded along with it: 0.125 becomes
        // "12.50%" in a field of 16.
        out << format("  %-6d %-5d %-18.8f %-16s ", payTable[r].shown, payTable[r].coinsWon,
                      run.rowProbability[r], format("%.2f%%", 100 * run.returnShare(r)).c_str())
            << (sim ? withCi(sim->rowProbability[r], "%.6f") : std::string()) << "\n";
    }

    out << format("\n  Counter in the long run: most often %d (%.2f%% of spins), median %d,\n"
                  "  99%% of spins below %d, 1 in a million above %d.\n",
                  spreadMode(run), 100 * run.stationary[static_cast<std::size_t>(spreadMode(run))],
                  spreadQuantile(run, 0.5), spreadQuantile(run, 0.99),
                  spreadQuantile(run, 1 - 1e-6));
    const WaitForWin& gaps = report.winGaps;
    // The casts match %lld, since a 64-bit integer type may be long rather than long long on some
    // platforms.
    out << format("  Spins from one win to the next: mean %.3f, sd %.3f, median %lld,\n"
                  "  90%% within %lld, 99%% within %lld.\n\n",
                  gaps.mean, gaps.standardDeviation, (long long)gaps.quantile(0.5),
                  (long long)gaps.quantile(0.9), (long long)gaps.quantile(0.99));
}

void writeFirstWin(std::ostream& out, const Report& report) {
    const std::int32_t s = report.options.spread;
    out << format("Wait for the first win from a counter of %d\n", s);
    if (report.firstWin) {
        const WaitForWin& w = *report.firstWin;
        out << format("  mean %.3f spins, sd %.3f, median %lld, 90%% within %lld, 99%% within "
                      "%lld; at most %zu.\n",
                      w.mean, w.standardDeviation, (long long)w.quantile(0.5),
                      (long long)w.quantile(0.9), (long long)w.quantile(0.99),
                      w.probability.size());
        out << "  spins:      ";
        // Both loops use the same limit and a field of nine characters, and the two labels are
        // equally long, so each probability stands under its spin number. A distribution with
        // fewer than eight entries gives fewer columns.
        for (std::size_t k = 0; k < std::min<std::size_t>(8, w.probability.size()); ++k) {
            out << format("%9zu", k + 1);
        }
        out << "\n  first win:  ";
        for (std::size_t k = 0; k < std::min<std::size_t>(8, w.probability.size()); ++k) {
            out << format("%9.5f", w.probability[k]);
        }
        out << "\n\n";
    } else if (report.negativeStart) {
        const NegativeStart& n = *report.negativeStart;
        out << format(
            "  A counter of 0 or below is transient. The first spin wins with probability\n"
            "  %.3e and leaves a counter of 1 or more with probability %.3e.\n"
            "  Falling one a spin, the counter wraps from -2147483648 to 2147483647\n"
            "  after %llu spins; the first win comes after about %.3e spins.\n"
            "  The long-run figures above hold again once the counter is back down.\n\n",
            n.winProbability, n.backToPlayProbability, (unsigned long long)n.spinsToWrap,
            n.approxSpinsToFirstWin);
    } else {
        // The full stop is added here, so the note has to come without one; the same holds for
        // sessionNote.
        out << "  " << report.firstWinNote << ".\n\n";
    }
}

void writeSession(std::ostream& out, const Report& report) {
    out << format("Session with %d coins from a counter of %d, until the coins are exactly 0\n",
                  report.options.coins, report.options.spread);
    if (report.session) {
        const SessionOutcome& s = *report.session;
        // A spin costs one coin, so the mean number of spins is also the number of coins played.
        // With a stake of 10 and a mean of 200 spins, and nothing unfinished or neglected, 190
        // coins are paid, which is 0.95 per coin.
        out << format("  exact: lasts %.3f spins on average (sd %.3f, median %lld, 99%% within "
                      "%lld),\n"
                      "  pays %.3f coins in all, %.4f per coin played; the stake is always lost.\n"
                      "  Followed for %llu spins: %.1e still playing then, %.1e dropped (far\n"
                      "  off the grid); %.2f s.\n",
                      s.meanSpins, s.spinsStandardDeviation, (long long)s.lengthQuantile(0.5),
                      (long long)s.lengthQuantile(0.99), s.meanCoinsWon,
                      s.meanCoinsWon / s.meanSpins, (unsigned long long)s.spinsFollowed,
                      s.unfinished, s.neglected, report.sessionSeconds);
    } else {
        out << "  exact: " << report.sessionNote << ".\n";
    }
    if (report.sessionSample) {
        const SessionSample& s = *report.sessionSample;
        // The strings from withCi are temporaries that live until the whole statement ends, so
        // their c_str pointers stay valid during the call. The budget in the last sentence is
        // fixed text, not read from the report.
        out << format("  simulated, %llu sessions (each stopped after %llu spins at most):\n"
                      "  lasts %s spins, pays %s coins; %llu reached the cap.%s\n",
                      (unsigned long long)s.sessions, (unsigned long long)report.options.sessionCap,
                      withCi(s.spins, "%.3f").c_str(), withCi(s.coinsWon, "%.3f").c_str(),
                      (unsigned long long)s.capped,
                      s.budgetSpent
                          ? "\n  Stopped early: the sessions had played their budget of 1e10 spins."
                          : "");
    }
    out << "\n";
}

void writeChecks(std::ostream& out, const Report& report) {
    if (report.checks.empty()) {
        return;
    }
    out << format("Checks of the game's random draws (std::mt19937 with the draw rule),\n"
                  "%llu spins, 99%% confidence\n",
                  (unsigned long long)report.options.checkSpins);
    out << format("  %-47s %-10s %-12s %-7s %s\n", "check", "statistic", "limit", "p", "result");
    for (const DrawCheck& c : report.checks) {
        // A "z" statistic is judged on both sides, so it keeps its sign and its limit applies to
        // the absolute value: "z +1.235" against "|z| < 2.576". Other statistics have only an
        // upper limit.
        const std::string stat =
            c.statisticName == "z" ? format("z %+.3f", c.statistic) : format("%.2f", c.statistic);
        const std::string limit = c.statisticName == "z" ? format("|z| < %.3f", c.critical)
                                                         : format("< %.2f", c.critical);
        // The verdict is the stored one, not derived from the rounded figures, so a statistic that
        // prints the same as its limit can still pass or fail.
        out << format("  %-47s %-10s %-12s %-7.4f %s\n", c.name.c_str(), stat.c_str(),
                      limit.c_str(), c.pValue, c.passed ? "pass" : "FAIL");
    }
    out << format("  (%.2f s)\n\n", report.checkSeconds);
}

void writeSimulation(std::ostream& out, const Report& report) {
    if (!report.simulation) {
        return;
    }
    const SimulationResult& sim = *report.simulation;
    out << format("Simulation: %llu spins from a counter of %d and %d coins, seed %llu\n",
                  (unsigned long long)sim.spins, report.options.spread, report.options.coins,
                  (unsigned long long)report.options.seed);
    out << format("  %u independent replications on %u threads, %.2f s, %.1f million spins/s.\n",
                  sim.replications, sim.threads, sim.seconds,
                  static_cast<double>(sim.spins) / sim.seconds / 1e6);
    // The tail brings its own punctuation: a bare full stop if no replication ran out of coins,
    // otherwise a clause with the estimate, which is used only in that case.
    out << format("  %u of %u replications reached exactly 0 coins, where the game disables\n"
                  "  Spin%s\n",
                  sim.replicationsOutOfCoins, sim.replications,
                  sim.replicationsOutOfCoins > 0
                      ? format(", after %s spins; they played on as if more coins\n"
                               "  were put in.",
                               withCi(sim.spinsToNoCoins, "%.1f").c_str())
                            .c_str()
                      : ".");
    if (report.options.spread <= 0) {
        out << "  The start is a counter of 0 or below: the simulated figures are those of that\n"
               "  transient start, not of the long run.\n";
    }
    out << "\n";
}

} // namespace

// The order matters to the wording: writeFirstWin refers to "the long-run figures above", so
// writeLongRun has to come before it.
void writeText(std::ostream& out, const Report& report) {
    out << "Vokarin: how the machine pays\n\n";
    writeLongRun(out, report);
    writeFirstWin(out, report);
    writeSession(out, report);
    writeChecks(out, report);
    writeSimulation(out, report);
}

} // namespace vokarin::odds
