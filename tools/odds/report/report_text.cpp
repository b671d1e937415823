/*
 * Writes a Report as wrapped sentences and aligned tables in the reader's language. TextWriter
 * holds the stream, the report and the number style, and its write method sets the order: the
 * summary first, then either the section on one machine or the long run, first win, session,
 * checks and simulation. Numbers are formatted in C form, put into the locale's style and handed
 * to translated sentences as ready-made strings, which is why nearly all placeholders are %s.
 * Sections without a result print a reason or nothing at all, depending on the part. A separate
 * function writes the warnings about options outside their range.
 */
#include "game/display_text.h"
#include "game/open_and_save.h"
#include "tools/odds/model/simulation/draw_verdict.h"
#include "tools/odds/model/statistics.h"
#include "tools/odds/report/report.h"
#include "tools/odds/text/translation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vokarin::odds {
namespace {

// The share of the long-run waits between wins that the summary calls the
// longest wait at all likely: one in a million is longer.
constexpr double likelyWaitShare = 1 - 1e-6;

// Writes the report's sentences; every number goes through the locale's style.
class TextWriter {
public:
    TextWriter(std::ostream& out, const Report& report, const NumberStyle& style)
        : out_(out), report_(report), style_(style) {}

    // The order matters to the reader: the first win's text on negative counters speaks of the
    // long-run figures "above". For a machine, buildReport has filled in only the long run and the
    // reading, so the other sections are not called.
    void write() {
        out_ << tr("Vokarin: how the machine pays") << "\n\n";
        summary();
        if (report_.machine) {
            machine(*report_.machine);
            return;
        }
        longRun();
        firstWin();
        session();
        checks();
        simulation();
    }

private:
    // A sentence or two, wrapped to the terminal's usual width.
    void para(const std::string& text) { out_ << wrapText(text, 79, "  ") << "\n"; }

    // A number in the C form of `pattern`, written in the locale's style.
    std::string n(const char* pattern, double value) const {
        // The pattern must take exactly one double. Formatting comes first and the locale's marks
        // are put in afterwards, so callers can count on the C pattern for the number of digits.
        return localiseNumber(format(pattern, value), style_);
    }
    [[nodiscard]] std::string whole(std::int64_t value) const {
        return localiseNumber(std::to_string(value), style_);
    }
    // A text with a count in it, in the form the count asks for.
    std::string counted(const char* one, const char* many, std::int64_t count) const {
        // trn looks up the translation itself, so callers pass the plain English forms. Each form
        // must hold exactly one %s, which takes the number already in the locale's style.
        return format(trn(one, many, count), whole(count).c_str());
    }
    // A number with `decimals` digits after the mark.
    [[nodiscard]] std::string fixed(double value, int decimals) const {
        return localiseNumber(format("%.*f", decimals, value), style_);
    }
    std::string percent(double share, const char* pattern = "%.2f") const {
        // Takes a share between 0 and 1, not a percentage: 0.0512 gives 5.12%. The sign is added
        // after formatting, so the pattern covers the number alone.
        return n(pattern, 100 * share) + "%";
    }
    // An estimate and its 95% interval, to the digits the interval's width
    // gives them; an interval of width 0 with `usual` decimals.
    [[nodiscard]] std::string withCi(const Estimate& e, int usual) const {
        // The value and its interval get the same number of decimals, so that their last digits
        // line up in meaning: with 3 decimals, 0.95 and 0.012 read 0.950 ± 0.012. A width of 0 is
        // written as a bare 0.
        const int decimals = intervalDecimals(e.halfWidth, usual);
        return fixed(e.value, decimals) + " ± " +
               (e.halfWidth > 0 ? fixed(e.halfWidth, decimals) : whole(std::int64_t{0}));
    }
    // "exactly", or "within 1e-16" for a rounding error that is not 0.
    [[nodiscard]] std::string closeness(double error) const {
        // Only an error of exactly 0 earns the word "exactly". Anything else is shown to one
        // significant digit, so 2.2e-16 reads as within 2e-16.
        return error == 0 ? std::string(tr("exactly"))
                          : format(tr("within %s"), n("%.0e", error).c_str());
    }
    // Returns a phrase without a full stop, since callers set it into sentences of their own. The
    // wording for notAsked names --no-session and so fits the exact session alone; session() tests
    // for notAsked before it passes the simulated sample's reason here.
    [[nodiscard]] std::string skipped(const Skipped& s) const {
        switch (s.why) {
        case Skipped::Why::notAsked:
            return tr("skipped (--no-session)");
        case Skipped::Why::noCoins:
            return tr("none: the game does not spin without a coin");
        case Skipped::Why::spinsFail:
            return tr("not worked out: every spin fails");
        case Skipped::Why::outOfRange:
            break;
        }
        // The strings made by whole() live until the end of the full expression, so their c_str()
        // pointers hold for the length of the call. Storing such a pointer in a variable first
        // would leave it dangling.
        return format(tr("not worked out: %s is %s, and this part covers %s to %s only"),
                      inputName(s.input), whole(s.value).c_str(), whole(s.low).c_str(),
                      whole(s.high).c_str());
    }

    // Written for both kinds of report, so it may use only the long run, the win gaps and the
    // start, which buildReport fills in before it branches.
    void summary() {
        const LongRun& run = report_.longRun;
        const WaitForWin& gaps = report_.winGaps;
        out_ << tr("In short") << "\n";
        // Both figures come from one number and add up to 100 before rounding: a return of 0.953
        // is shown as 4.7 kept and 95.3 paid back.
        para(format(tr("  Of every 100 coins played the machine keeps about %s and pays back %s."),
                    n("%.1f", 100 * (1 - run.returnToPlayer)).c_str(),
                    n("%.1f", 100 * run.returnToPlayer).c_str()));
        para(format(tr("  It pays on about one spin in %s (%s of spins)."),
                    n("%.0f", run.meanSpinsBetweenWins).c_str(),
                    percent(run.hitFrequency, "%.1f").c_str()));
        // A sentence can follow only one count in its grammar, and here it is the median wait; the
        // other two numbers do not affect the choice of form.
        const std::int64_t half = gaps.quantile(0.5);
        para(format(trn("  From one win to the next: half the waits are %s spin or fewer, 99 in "
                        "100 are %s or fewer, and one in a million is longer than %s.",
                        "  From one win to the next: half the waits are %s spins or fewer, 99 in "
                        "100 are %s or fewer, and one in a million is longer than %s.",
                        half),
                    whole(half).c_str(), whole(gaps.quantile(0.99)).c_str(),
                    whole(gaps.quantile(likelyWaitShare)).c_str()));
        // With --raw-counter the start is the counter as asked, so raised is false and this
        // paragraph is left out.
        if (report_.start.raised) {
            para(format(tr("  A counter of %s is one the game never starts from: it starts such "
                           "a machine at %s, as it does a new one (--raw-counter shows the "
                           "counter as stored)."),
                        whole(report_.start.spreadAsked).c_str(),
                        whole(report_.start.spread).c_str()));
        }
        // Must agree with write(), which prints no detailed sections for a machine.
        if (!report_.machine) {
            para(tr("  The detail follows."));
        }
        out_ << "\n";
    }

    void longRun() {
        const LongRun& run = report_.longRun;
        // Null when no simulation ran. The tables keep their shape then, and the simulated column
        // has an empty heading and empty cells.
        const auto* sim = report_.simulation.get<SimulationResult>();
        out_ << tr("Long run, exact: the odds counter as a Markov chain") << "\n";
        para(tr("  (a Markov chain: where the counter goes next depends only on where it "
                "stands now)"));
        // The bound is passed twice because the sentence names it twice. The arguments go by
        // position, so a change in the wording has to keep their order.
        para(format(tr("  From any counter of 1 or more the counter stays at 1 or more: a spin "
                       "begun at 1 or 2 always wins, and every other loss lowers it by one. "
                       "Counters 1 to %s are kept; a win jumps past %s with probability %s a "
                       "spin, and the counter spends less than %s of the time above it."),
                    whole(run.bound).c_str(), whole(run.bound).c_str(),
                    n("%.1e", run.escapePerSpin).c_str(), n("%.1e", run.neglectedBound).c_str()));
        // The transition error and the balance residual are already distances from the ideal, but
        // probabilitySum is the sum itself, so its distance from 1 is taken here. The time is held
        // in seconds and shown in milliseconds.
        para(format(tr("  Up to the rounding of the last digits, each spin's probabilities sum "
                       "to 1 %s and the long-run ones %s, and the balance pi P = pi (one more "
                       "spin leaves the long-run shares as they were) holds %s. Solved in %s "
                       "ms."),
                    closeness(run.transitionSumError).c_str(),
                    closeness(std::fabs(run.probabilitySum - 1.0)).c_str(),
                    closeness(run.balanceResidual).c_str(),
                    n("%.1f", report_.longRunSeconds * 1000).c_str()));
        out_ << "\n";

        // xgettext:no-c-format
        const std::string ci = sim != nullptr ? tr("simulated, 95% CI") : "";
        out_ << "  " << padRight(tr("figure"), 30) << " " << padRight(tr("exact"), 15) << " " << ci
             << "\n";
        // Prints one row with the exact figure beside its estimate. The number of decimals is
        // binding for the exact figure; for the estimate it is only the fallback that withCi uses
        // when the interval has no width. The widths 30 and 15 repeat those of the heading and
        // must change with them.
        auto line = [&](const std::string& name, double exact, int decimals, const Estimate* e) {
            out_ << "  " << padRight(name, 30) << " " << padRight(fixed(exact, decimals), 15) << " "
                 << (e != nullptr ? withCi(*e, decimals) : std::string()) << "\n";
        };
        line(tr("return to player (per coin)"), run.returnToPlayer, 6,
             sim != nullptr ? &sim->returnToPlayer : nullptr);
        line(tr("hit frequency (per spin)"), run.hitFrequency, 6,
             sim != nullptr ? &sim->hitFrequency : nullptr);
        line(tr("mean spins between wins"), run.meanSpinsBetweenWins, 4,
             sim != nullptr ? &sim->meanSpinsBetweenWins : nullptr);
        // The 1000 goes through whole() so that the label groups its digits as the other numbers
        // do.
        line(format(tr("takings per %s spins"), whole(std::int64_t{1000}).c_str()),
             run.takingsPer1000Spins, 3, sim != nullptr ? &sim->takingsPer1000Spins : nullptr);
        line(tr("mean counter as a spin begins"), run.meanSpread, 4,
             sim != nullptr ? &sim->meanSpread : nullptr);

        // Each column as wide as its heading in the chosen language needs.
        const std::string shown = tr("shown");
        const std::string pays = tr("pays");
        // 6 and 5 are minimum widths, and a longer translated heading widens its column. The rows
        // below use the same two variables, which keeps numbers under their headings.
        const std::size_t shownWidth = std::max<std::size_t>(6, textWidth(shown));
        const std::size_t paysWidth = std::max<std::size_t>(5, textWidth(pays));
        out_ << "\n  " << padRight(shown, shownWidth) << " " << padRight(pays, paysWidth) << " "
             << padRight(tr("probability/spin"), 18) << " " << padRight(tr("share of return"), 16)
             << " " << ci << "\n";
        // The pay table, the exact probabilities and the simulated ones share the row index r, so
        // all three must keep the same order.
        for (std::size_t r = 0; r < payTable.size(); ++r) {
            out_ << "  " << padRight(whole(std::int64_t{payTable[r].shown}), shownWidth) << " "
                 << padRight(whole(std::int64_t{payTable[r].coinsWon}), paysWidth) << " "
                 << padRight(n("%.8f", run.rowProbability[r]), 18) << " "
                 << padRight(percent(run.returnShare(r)), 16) << " "
                 << (sim != nullptr ? withCi(sim->rowProbability[r], 6) : std::string()) << "\n";
        }

        const std::int32_t mode = run.spreadMode();
        out_ << "\n";
        // A text that passes through format writes a literal percent sign as %%. The strings from
        // percent() bring their own sign in through %s, where it needs no doubling. The mode
        // serves as an index as well, because entry k of stationary is the share of counter k.
        para(format(tr("  Counter in the long run: most often %s (%s of spins), median %s, 99%% "
                       "of spins below %s, 1 in a million above %s."),
                    whole(mode).c_str(),
                    percent(run.stationary[static_cast<std::size_t>(mode)]).c_str(),
                    whole(run.spreadQuantile(0.5)).c_str(), whole(run.spreadQuantile(0.99)).c_str(),
                    whole(run.spreadQuantile(1 - 1e-6)).c_str()));
        const WaitForWin& gaps = report_.winGaps;
        para(format(tr("  Spins from one win to the next: mean %s, sd %s (standard deviation: "
                       "the usual distance from the mean), median %s, 90%% within %s, 99%% "
                       "within %s."),
                    n("%.3f", gaps.mean).c_str(), n("%.3f", gaps.standardDeviation).c_str(),
                    whole(gaps.quantile(0.5)).c_str(), whole(gaps.quantile(0.9)).c_str(),
                    whole(gaps.quantile(0.99)).c_str()));
        out_ << "\n";
    }

    // The wait's figures; its 99% limit and its longest wait said once
    // where they are the same spin.
    void waitLine(const WaitForWin& w) {
        // Entry k of probability is the chance that the win comes on spin k + 1, so the size of
        // the list is the last spin on which it can come. With 12 entries and a 99% quantile of 12
        // the text says "all within 12"; with a quantile of 11 it gives both numbers.
        const std::int64_t ninetyNine = w.quantile(0.99);
        const auto longest = static_cast<std::int64_t>(w.probability.size());
        if (ninetyNine == longest) {
            para(format(tr("  mean %s spins, sd %s, median %s, 90%% within %s, and all within %s."),
                        n("%.3f", w.mean).c_str(), n("%.3f", w.standardDeviation).c_str(),
                        whole(w.quantile(0.5)).c_str(), whole(w.quantile(0.9)).c_str(),
                        whole(longest).c_str()));
            return;
        }
        para(format(tr("  mean %s spins, sd %s, median %s, 90%% within %s, 99%% within %s; at "
                       "most %s."),
                    n("%.3f", w.mean).c_str(), n("%.3f", w.standardDeviation).c_str(),
                    whole(w.quantile(0.5)).c_str(), whole(w.quantile(0.9)).c_str(),
                    whole(ninetyNine).c_str(), whole(longest).c_str()));
    }

    void firstWin() {
        para(format(tr("Wait for the first win from a counter of %s"),
                    whole(report_.firstWin.inputs).c_str()));
        if (const auto* wait = report_.firstWin.get<WaitForWin>()) {
            const WaitForWin& w = *wait;
            waitLine(w);
            // Shows at most eight spins, fewer if the wait cannot last that long. Without the min
            // the second loop would read past the end of a short list.
            const std::size_t shown = std::min<std::size_t>(8, w.probability.size());
            out_ << "  " << padRight(tr("spins:"), 12);
            // Both rows use columns of nine characters after a label padded to 12, so each spin
            // number stands above its probability. The index is one less than the spin.
            for (std::size_t k = 0; k < shown; ++k) {
                out_ << format("%9s", whole(static_cast<std::int64_t>(k + 1)).c_str());
            }
            out_ << "\n  " << padRight(tr("first win:"), 12);
            for (std::size_t k = 0; k < shown; ++k) {
                out_ << format("%9s", n("%.5f", w.probability[k]).c_str());
            }
            out_ << "\n\n";
        } else if (const auto* negative = report_.firstWin.get<NegativeStart>()) {
            // This result comes from a starting counter of 0 or below that was kept as stored. The
            // sentence therefore quotes freshSpread: the report's own start holds the stored
            // counter, not the one the game would use.
            const NegativeStart& ns = *negative;
            para(format(tr("  The game never starts from a counter of 0 or below: it starts "
                           "such a machine at %s. As stored (--raw-counter), such a counter "
                           "would be transient (it passes and never comes back):"),
                        whole(freshSpread).c_str()));
            // The count is converted once because it both selects the grammatical form and appears
            // in the sentence. The two limits printed with it are those of a 32-bit signed
            // integer, -2147483648 and 2147483647, where the counter's fall wraps round.
            const auto wrap = static_cast<std::int64_t>(ns.spinsToWrap);
            para(format(trn("  the first spin wins with probability %s and leaves a counter of 1 "
                            "or more with probability %s. Falling one a spin, the counter wraps "
                            "from %s to %s after %s spin; the first win comes after about %s "
                            "spins. The long-run figures above hold again once the counter is "
                            "back down.",
                            "  the first spin wins with probability %s and leaves a counter of 1 "
                            "or more with probability %s. Falling one a spin, the counter wraps "
                            "from %s to %s after %s spins; the first win comes after about %s "
                            "spins. The long-run figures above hold again once the counter is "
                            "back down.",
                            wrap),
                        n("%.3e", ns.winProbability).c_str(),
                        n("%.3e", ns.backToPlayProbability).c_str(),
                        whole(std::numeric_limits<std::int32_t>::min()).c_str(),
                        whole(std::numeric_limits<std::int32_t>::max()).c_str(),
                        whole(wrap).c_str(), n("%.3e", ns.approxSpinsToFirstWin).c_str()));
            out_ << "\n";
        } else {
            // skip
            out_ << "  " << skipped(*report_.firstWin.skipped()) << ".\n\n";
        }
    }

    void session() {
        const auto& session = report_.session;
        const auto& sample = report_.sessionSample;
        // Widened to 64 bits because the plural lookup and whole() both work on that type. The
        // exact session's inputs head the section even if that part was skipped, since buildReport
        // records them in either case.
        const std::int64_t coins = session.inputs.coins;
        para(format(trn("Session with %s coin from a counter of %s, until the coins are "
                        "exactly 0",
                        "Session with %s coins from a counter of %s, until the coins are "
                        "exactly 0",
                        coins),
                    whole(coins).c_str(), whole(session.inputs.spread).c_str()));
        if (const auto* outcome = session.get<SessionOutcome>()) {
            const SessionOutcome& s = *outcome;
            const auto followed = static_cast<std::int64_t>(s.spinsFollowed);
            // The grammatical form follows the number of spins followed, which is the seventh
            // value in the sentence. Both forms must keep the same ten placeholders in the same
            // order, as one argument list serves them.
            para(format(trn("  exact: lasts %s spins on average (sd %s, median %s, 99%% within "
                            "%s), pays %s coins in all, %s per coin played; the stake is always "
                            "lost. Followed for %s spin: %s still playing then, %s dropped "
                            "(far off the grid); %s s.",
                            "  exact: lasts %s spins on average (sd %s, median %s, 99%% within "
                            "%s), pays %s coins in all, %s per coin played; the stake is always "
                            "lost. Followed for %s spins: %s still playing then, %s dropped "
                            "(far off the grid); %s s.",
                            followed),
                        n("%.3f", s.meanSpins).c_str(), n("%.3f", s.spinsStandardDeviation).c_str(),
                        whole(s.lengthQuantile(0.5)).c_str(), whole(s.lengthQuantile(0.99)).c_str(),
                        n("%.3f", s.meanCoinsWon).c_str(),
                        n("%.4f", s.meanCoinsWon / s.meanSpins).c_str(), whole(followed).c_str(),
                        n("%.1e", s.unfinished).c_str(), n("%.1e", s.neglected).c_str(),
                        n("%.2f", session.seconds).c_str()));
        } else {
            para(format(tr("  exact: %s."), skipped(*session.skipped()).c_str()));
        }
        if (const auto* simulated = sample.get<SessionSample>()) {
            const SessionSample& s = *simulated;
            // The sentence holds three counts, and each may need a different plural form. They are
            // therefore worded separately and joined afterwards, since a single trn call can
            // follow only one of them.
            const std::string sessions = counted("simulated, %s session", "simulated, %s sessions",
                                                 static_cast<std::int64_t>(s.sessions));
            const std::string cap =
                counted("each stopped after %s spin at most", "each stopped after %s spins at most",
                        static_cast<std::int64_t>(sample.inputs.spinCap));
            // The two English forms are the same, but other languages may tell them apart, so the
            // count still goes through the plural lookup.
            const std::string capped = counted("%s reached the cap", "%s reached the cap",
                                               static_cast<std::int64_t>(s.capped));
            para(format(tr("  %s (%s): lasts %s spins, pays %s coins; %s."), sessions.c_str(),
                        cap.c_str(), withCi(s.spins, 3).c_str(), withCi(s.coinsWon, 3).c_str(),
                        capped.c_str()));
            // The budget is a constant of the sessions' simulation, separate from the cap on a
            // single session given above it.
            if (s.budgetSpent) {
                para(counted("  Stopped early: the sessions had played their budget of %s spin.",
                             "  Stopped early: the sessions had played their budget of %s spins.",
                             static_cast<std::int64_t>(sessionSpinBudget)));
            }
        } else if (sample.skipped()->why != Skipped::Why::notAsked) {
            para(format(tr("  simulated: %s."), skipped(*sample.skipped()).c_str()));
        }
        out_ << "\n";
    }

    // The name of a check in the chosen language.
    static std::string checkName(const DrawCheck& check) {
        // The number of cells is part of the check's name, so it is written in plain digits
        // without the locale's grouping. The last enumerator leaves the switch and takes the
        // return below it, which gives the function a value on every path.
        switch (check.kind) {
        case DrawCheck::Kind::faceDraw:
            return format(trn("face draw, %s cell", "face draw, %s cells", check.cells),
                          std::to_string(check.cells).c_str());
        case DrawCheck::Kind::offsetDraw:
            return format(tr("offset draw over %s"), std::to_string(check.cells).c_str());
        case DrawCheck::Kind::runs:
            return tr("runs of face draws above and below the middle");
        case DrawCheck::Kind::faceSerialCorrelation:
            return tr("serial correlation of successive face draws");
        case DrawCheck::Kind::outputSerialCorrelation:
            break;
        }
        return tr("serial correlation of successive outputs");
    }

    void checks() {
        const auto* drawn = report_.checks.get<std::vector<DrawCheck>>();
        // Without checks the heading and the verdict are left out too, so no verdict on an empty
        // list is ever printed.
        if (drawn == nullptr || drawn->empty()) {
            return;
        }
        const auto spins = static_cast<std::int64_t>(report_.checks.inputs.spins);
        para(format(trn("Checks of the game's random draws (std::mt19937 with the draw rule), "
                        "%s spin, %s confidence",
                        "Checks of the game's random draws (std::mt19937 with the draw rule), "
                        "%s spins, %s confidence",
                        spins),
                    whole(spins).c_str(), percent(drawCheckConfidence, "%.0f").c_str()));
        para(format(tr("  A check is past its own line when its statistic goes past the limit "
                       "a sound generator stays inside %s of the time (chi-square: how far the "
                       "counts of each value are from even; z: how many standard deviations a "
                       "figure is from what chance gives); p is the chance of a statistic at "
                       "least this far out."),
                    percent(drawCheckConfidence, "%.0f").c_str()));
        // Worked out before the table because each row needs to know whether its check fails
        // within the whole set, which depends on the other checks as well.
        const DrawVerdict verdict = drawVerdict(*drawn);
        // The widths 47, 10, 12 and 7 appear again in the rows and have to be changed in both
        // places. The p is a symbol and stays untranslated.
        out_ << "  " << padRight(tr("check"), 47) << " " << padRight(tr("statistic"), 10) << " "
             << padRight(tr("limit"), 12) << " " << padRight("p", 7) << " " << tr("result") << "\n";
        bool pastOwnLineOnly = false;
        for (std::size_t i = 0; i < drawn->size(); ++i) {
            const DrawCheck& c = (*drawn)[i];
            // A z statistic can be off in either direction, so it is shown with its sign and its
            // limit is set on |z|. A chi-square statistic is held against an upper limit only.
            const bool z = c.statisticKind() == DrawCheck::Statistic::z;
            const std::string stat = z ? "z " + n("%+.3f", c.statistic) : n("%.2f", c.statistic);
            const std::string limit =
                z ? "|z| < " + n("%.3f", c.critical) : "< " + n("%.2f", c.critical);
            const char* result = tr("pass");
            // Failing together is tested first because it outweighs the check's own line. At a
            // level of 5% with ten checks, Holm-Bonferroni holds the smallest p against 0.005: a
            // smallest p of 0.02 is past a 5% line of its own but does not fail with the others,
            // and reads "own line only".
            if (verdict.failsTogether[i]) {
                result = tr("FAIL");
            } else if (!c.passed) {
                result = tr("own line only");
                pastOwnLineOnly = true;
            }
            out_ << "  " << padRight(checkName(c), 47) << " " << padRight(stat, 10) << " "
                 << padRight(limit, 12) << " " << padRight(n("%.4f", c.pValue), 7) << " " << result
                 << "\n";
        }
        // Passes on whether any row used the words "own line only", so that they are explained
        // only to a reader who has just seen them.
        verdictLines(verdict, drawn->size(), pastOwnLineOnly);
        out_ << format(tr("  (%s s)"), n("%.2f", report_.checks.seconds).c_str()) << "\n\n";
    }

    // The one verdict of the checks together, and what to do when it fails.
    void verdictLines(const DrawVerdict& verdict, std::size_t checks, bool pastOwnLineOnly) {
        const auto count = static_cast<std::int64_t>(checks);
        const std::string level = percent(verdict.level, "%.0f");
        if (verdict.passed) {
            para(format(trn("  Verdict: the draws pass at the %s level for the %s check together "
                            "(Holm-Bonferroni).",
                            "  Verdict: the draws pass at the %s level for the %s checks together "
                            "(Holm-Bonferroni).",
                            count),
                        level.c_str(), whole(count).c_str()));
        } else {
            // The last number is the reciprocal of the level: at 5% a sound generator fails in
            // about one run in 20. It follows the level, unlike a number written into the
            // sentence.
            para(format(trn("  Verdict: the draws FAIL at the %s level for the %s check together "
                            "(Holm-Bonferroni). A sound generator does so in about one run in "
                            "%s: run the checks again with another --seed or more --checks; "
                            "only a second failure with fresh draws is evidence against the "
                            "draws.",
                            "  Verdict: the draws FAIL at the %s level for the %s checks together "
                            "(Holm-Bonferroni). A sound generator does so in about one run in "
                            "%s: run the checks again with another --seed or more --checks; "
                            "only a second failure with fresh draws is evidence against the "
                            "draws.",
                            count),
                        level.c_str(), whole(count).c_str(), n("%.0f", 1 / verdict.level).c_str()));
        }
        para(tr("  The verdict holds its level however the checks depend on each other; the "
                "offset checks share their draws, which only makes it stricter than it need "
                "be."));
        if (pastOwnLineOnly) {
            para(tr("  \"own line only\": past the check's own limit but not past the line of "
                    "the checks together. With this many checks a sound generator shows one "
                    "in about one run in twenty; it is no failure, and at most a reason to "
                    "check again."));
        }
    }

    void simulation() {
        // Prints nothing when no simulation was asked for, not even a reason. The simulated
        // columns in longRun() are empty in that case too.
        const auto* simulated = report_.simulation.get<SimulationResult>();
        if (simulated == nullptr) {
            return;
        }
        const SimulationResult& sim = *simulated;
        const SimulationInputs& inputs = report_.simulation.inputs;
        const auto spins = static_cast<std::int64_t>(sim.spins);
        // Worded on its own because the heading's form already follows the number of spins, and
        // the coins may need a different one.
        const std::string coins =
            counted("with %s coin", "with %s coins", std::int64_t{inputs.coins});
        // The seed is a name for the draws, not a quantity: its digits stay ungrouped.
        para(format(trn("Simulation: %s spin from a counter of %s %s, seed %s",
                        "Simulation: %s spins from a counter of %s %s, seed %s", spins),
                    whole(spins).c_str(), whole(inputs.spread).c_str(), coins.c_str(),
                    std::to_string(inputs.seed).c_str()));
        const std::string replications =
            counted("%s independent replication", "%s independent replications",
                    std::int64_t{sim.replications});
        const std::string threads = counted("on %s thread", "on %s threads", sim.threads);
        para(format(tr("  %s %s, %s s, %s million spins/s."), replications.c_str(), threads.c_str(),
                    n("%.2f", sim.seconds).c_str(),
                    n("%.1f", static_cast<double>(sim.spins) / sim.seconds / 1e6).c_str()));
        // The form follows the total number of replications, not how many ran out, so one among
        // twenty reads "1 of 20 replications".
        std::string outOfCoins =
            format(trn("  %s of %s replication reached exactly 0 coins, where "
                       "the game disables Spin.",
                       "  %s of %s replications reached exactly 0 coins, where "
                       "the game disables Spin.",
                       sim.replications),
                   whole(sim.replicationsOutOfCoins).c_str(), whole(sim.replications).c_str());
        // The mean time to run out means something only if at least one replication got there, so
        // with none this sentence is left out.
        if (sim.replicationsOutOfCoins > 0) {
            outOfCoins += format(tr(" They got there after %s spins and played on as if more coins "
                                    "were put in."),
                                 withCi(sim.spinsToNoCoins, 1).c_str());
        }
        para(outOfCoins);
        // Says why these figures may differ from the exact ones in the long-run table. writeSvg
        // applies the same condition when it leaves the simulated dots out of the chart.
        if (inputs.spread <= 0) {
            para(tr("  The start is a counter of 0 or below as stored: the simulated figures "
                    "are those of that transient start, not of the long run."));
        }
        out_ << "\n";
    }

    // The game's message or a path as it can be shown: it may quote a file's bytes.
    static std::string shown(const std::string& text) { return displayMessage(text); }

    // Tells the opening's story in order: what was found in the folder, the takings, the counter,
    // then the next spin, the next win and a whole game. The first branch that fits explains how
    // the game opens, and the paragraphs after it apply to all of them.
    void machine(const MachineReading& m) {
        para(format(tr("Your machine, in the folder %s"), shown(m.directory).c_str()));
        using Failure = MachineReading::Failure;
        const std::string message = shown(m.message);
        // These are the coins the game itself opens with in the cases below. They are not the
        // coins of the game worked out at the end, which come from the request.
        const std::int64_t usual = usualGameCoins;
        if (!m.folderExists) {
            para(format(trn("  There is no such folder yet: no game has been played here, so "
                            "this is a new machine. The game opens it with takings of 0, the "
                            "odds counter at %s and the usual %s coin, without asking for a "
                            "stake.",
                            "  There is no such folder yet: no game has been played here, so "
                            "this is a new machine. The game opens it with takings of 0, the "
                            "odds counter at %s and the usual %s coins, without asking for a "
                            "stake.",
                            usual),
                        whole(m.counter).c_str(), whole(usual).c_str()));
        } else if (m.fresh && m.failure == Failure::bankUnreadable) {
            para(format(trn("  Neither \"data.dm\" nor \"via.pb\" is here, so this is a new "
                            "machine: the game says \"%s\" and opens it with takings of 0, the "
                            "odds counter at %s and the usual %s coin, without asking for a "
                            "stake.",
                            "  Neither \"data.dm\" nor \"via.pb\" is here, so this is a new "
                            "machine: the game says \"%s\" and opens it with takings of 0, the "
                            "odds counter at %s and the usual %s coins, without asking for a "
                            "stake.",
                            usual),
                        message.c_str(), whole(m.counter).c_str(), whole(usual).c_str()));
        } else {
            switch (m.failure) {
            case Failure::bankUnreadable:
                para(format(trn("  \"data.dm\" (the takings) cannot be read: the game says "
                                "\"%s\". It then opens this machine with takings of 0, the odds "
                                "counter at %s and the usual %s coin, without asking for a "
                                "stake.",
                                "  \"data.dm\" (the takings) cannot be read: the game says "
                                "\"%s\". It then opens this machine with takings of 0, the odds "
                                "counter at %s and the usual %s coins, without asking for a "
                                "stake.",
                                usual),
                            message.c_str(), whole(m.counter).c_str(), whole(usual).c_str()));
                break;
            case Failure::bankNotAnInteger:
                para(format(trn("  \"data.dm\" (the takings) holds no whole number: the game "
                                "says \"%s\", opens with the odds counter at %s and the usual %s "
                                "coin, and every spin then fails with the same message until "
                                "\"data.dm\" is mended or removed.",
                                "  \"data.dm\" (the takings) holds no whole number: the game "
                                "says \"%s\", opens with the odds counter at %s and the usual %s "
                                "coins, and every spin then fails with the same message until "
                                "\"data.dm\" is mended or removed.",
                                usual),
                            message.c_str(), whole(m.counter).c_str(), whole(usual).c_str()));
                break;
            case Failure::spreadUnreadable:
                para(format(trn("  \"via.pb\" (the odds counter) cannot be read: the game says "
                                "\"%s\". It then starts the counter at %s, as for a new machine, "
                                "with the usual %s coin and without asking for a stake.",
                                "  \"via.pb\" (the odds counter) cannot be read: the game says "
                                "\"%s\". It then starts the counter at %s, as for a new machine, "
                                "with the usual %s coins and without asking for a stake.",
                                usual),
                            message.c_str(), whole(m.counter).c_str(), whole(usual).c_str()));
                break;
            // An opening without failure needs no explanation; the figures below speak for it.
            case Failure::none:
                break;
            }
        }
        // Tests whether a number was read, not whether it is above 0, so takings of 0 are still
        // reported.
        if (m.takings) {
            para(counted("  Takings so far (\"data.dm\"): %s coin, what the machine has taken "
                         "in less what it has paid out.",
                         "  Takings so far (\"data.dm\"): %s coins, what the machine has taken "
                         "in less what it has paid out.",
                         *m.takings));
        }
        // The two differ when the game replaced the stored counter. If \"via.pb\" holds 0, both
        // the 0 and the counter used instead are named; a stored counter that is used unchanged
        // gets no extra line.
        if (m.counterRead && *m.counterRead != m.counter) {
            para(format(tr("  \"via.pb\" holds %s: the game takes an odds counter of 0 or "
                           "below as %s, a new machine's counter."),
                        whole(*m.counterRead).c_str(), whole(m.counter).c_str()));
        }
        para(format(tr("  The odds counter (\"via.pb\") stands at %s; the lower it is, the "
                       "likelier a win."),
                    whole(m.counter).c_str()));
        // With every spin failing there is no chance, wait or game to describe. The blank line is
        // written here because the return skips the one that closes the section.
        if (m.spinsFail()) {
            out_ << "\n";
            return;
        }
        if (m.nextWinChance >= 1) {
            para(tr("  The next spin wins for certain."));
        } else {
            para(format(tr("  The next spin wins with a chance of %s, about one in %s."),
                        (m.nextWinChance >= 1e-4 ? percent(m.nextWinChance)
                                                 : n("%.1e", 100 * m.nextWinChance) + "%")
                            .c_str(),
                        n("%.0f", 1 / m.nextWinChance).c_str()));
        }
        if (const auto* wait = m.nextWin.get<WaitForWin>()) {
            // If the next spin is certain to win, the wait is one spin and the sentence above has
            // already said so.
            if (m.nextWinChance < 1) {
                nextWin(*wait);
            }
        } else {
            para(format(tr("  The wait for the next win: %s."),
                        skipped(*m.nextWin.skipped()).c_str()));
        }
        const std::int64_t coins = m.game.inputs.coins;
        if (const auto* outcome = m.game.get<SessionOutcome>()) {
            const SessionOutcome& g = *outcome;
            // Rounded before it is used, so that the grammatical form agrees with the number
            // shown: a mean of 12.6 is printed as 13 and takes the form for 13.
            const auto meanSpins = static_cast<std::int64_t>(std::llround(g.meanSpins));
            // The opening, the median and the stake are worded separately because each has its own
            // count; the sentence that joins them follows the mean number of spins.
            const std::string game =
                counted("A game of %s coin from here", "A game of %s coins from here", coins);
            const std::int64_t median = g.lengthQuantile(0.5);
            const std::string half = counted("half the games last %s spin or fewer",
                                             "half the games last %s spins or fewer", median);
            const std::string kept =
                counted("in the end the machine keeps the %s coin staked",
                        "in the end the machine keeps all %s coins staked", coins);
            para(format(trn("  %s, played until the coins are gone, lasts %s spin on average "
                            "(%s) and pays back %s coins along the way; %s.",
                            "  %s, played until the coins are gone, lasts %s spins on average "
                            "(%s) and pays back %s coins along the way; %s.",
                            meanSpins),
                        game.c_str(), whole(meanSpins).c_str(), half.c_str(),
                        n("%.1f", g.meanCoinsWon).c_str(), kept.c_str()));
        } else {
            // Reached for instance when the stake is below one coin, where the reason explains
            // that the game does not spin.
            para(format(trn("  A game of %s coin from here: %s.",
                            "  A game of %s coins from here: %s.", coins),
                        whole(coins).c_str(), skipped(*m.game.skipped()).c_str()));
        }
        out_ << "\n";
    }

    // When the next win comes: half the time, 9 times in 10, and at the
    // latest, said once where the last two are the same spin.
    void nextWin(const WaitForWin& w) {
        const std::int64_t half = w.quantile(0.5);
        const std::int64_t nine = w.quantile(0.9);
        const auto longest = static_cast<std::int64_t>(w.probability.size());
        // Compares the 90% quantile with the last possible spin, whereas waitLine compares the 99%
        // one. If 90% of the waits are over by spin 9 and the list has 9 entries, naming both
        // would say the same thing twice.
        if (nine == longest) {
            para(format(trn("  The next win takes %s spins on average: half the time it comes "
                            "within %s spin, and never later than spin %s.",
                            "  The next win takes %s spins on average: half the time it comes "
                            "within %s spins, and never later than spin %s.",
                            half),
                        n("%.1f", w.mean).c_str(), whole(half).c_str(), whole(longest).c_str()));
            return;
        }
        para(format(trn("  The next win takes %s spins on average: half the time it comes "
                        "within %s spin, 9 times in 10 within %s, and never later than spin %s.",
                        "  The next win takes %s spins on average: half the time it comes "
                        "within %s spins, 9 times in 10 within %s, and never later than spin %s.",
                        half),
                    n("%.1f", w.mean).c_str(), whole(half).c_str(), whole(nine).c_str(),
                    whole(longest).c_str()));
    }

    // The writer keeps references and owns nothing, so the stream, the report and the style must
    // outlive it. writeText creates it as a temporary that is gone when its statement ends.
    std::ostream& out_;
    const Report& report_;
    const NumberStyle& style_;
};

} // namespace

void writeText(std::ostream& out, const Report& report, const NumberStyle& numbers) {
    TextWriter(out, report, numbers).write();
}

void writeOutOfRangeWarnings(std::ostream& out, const Report& report) {
    // Covers the parts outOfRange() collects, including those of a machine, and writes nothing
    // when the list is empty. Two parts refused for the same option give two lines, since nothing
    // here merges them.
    for (const Skipped& s : report.outOfRange()) {
        out << "vokarin-odds: "
            << format(tr("%s is %lld, outside the range %lld to %lld that part of the report "
                         "covers; that part is left out"),
                      inputName(s.input), static_cast<long long>(s.value),
                      static_cast<long long>(s.low), static_cast<long long>(s.high))
            << "\n";
    }
}

} // namespace vokarin::odds
