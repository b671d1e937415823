/*
 * Turns the command line into an Options value, or throws UsageError with the reason. parseOptions
 * walks the arguments once from left to right, starting from the defaults in Options, so a
 * repeated option keeps its last value. Each numeric option goes through parseNumber with its own
 * type and limits, and rules that one range cannot express are checked on top. The spread and the
 * coins may be any int32 here, negatives included.
 */
#include "options.h"

#include "draw_checks.h"
#include "session_simulation.h"
#include "simulator.h"

#include <charconv>
#include <limits>
#include <type_traits>

namespace vokarin::odds {
namespace {

// A whole number written in decimal, optionally as a power-of-ten shorthand
// like 1e9 or 25e6 (still a whole number).
template <class Int>
Int parseNumber(const std::string& option, const std::string& text, Int low, Int high) {
    auto fail = [&](const std::string& why) -> UsageError {
        return UsageError(option + ": " + why + " (got '" + text + "')");
    };
    // Parsed at the widest type of the same signedness, so a minus sign on
    // an unsigned option is refused rather than wrapped.
    using Wide = std::conditional_t<std::is_signed_v<Int>, long long, unsigned long long>;
    // Without an exponent, e is npos and substr takes the whole text. For 25e6 the mantissa is 25
    // and the power 6, which gives 25000000.
    const std::size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    Wide value = 0;
    const char* first = mantissa.data();
    const char* last = first + mantissa.size();
    if (mantissa.empty() || mantissa.front() == '+') {
        throw fail("expects a whole number");
    }
    // from_chars skips no spaces and stops at the first character it cannot use, so 12x and 1.5
    // are caught by the test of `end` below.
    auto [end, error] = std::from_chars(first, last, value);
    const std::string range = std::to_string(low) + ".." + std::to_string(high);
    if (error == std::errc::result_out_of_range) {
        throw fail("the number is out of range " + range);
    }
    if (error != std::errc() || end != last) {
        throw fail("expects a whole number");
    }
    if (e != std::string::npos) {
        const std::string digits = text.substr(e + 1);
        unsigned power = 0;
        // The power is unsigned, so 1e-3 is refused, as are 1e+3 and a bare 1e.
        auto [pend, perror] = std::from_chars(digits.data(), digits.data() + digits.size(), power);
        if (digits.empty() || perror != std::errc() || pend != digits.data() + digits.size()) {
            throw fail("expects a whole number");
        }
        // The test for 0 matters: 0e4000000000 would otherwise loop four billion times, while any
        // other value overflows within 20 steps.
        for (unsigned i = 0; i < power && value != 0; ++i) {
            if (__builtin_mul_overflow(value, Wide{10}, &value)) {
                throw fail("the number is out of range " + range);
            }
        }
    }
    // Compared at the wide type, before the cast could drop bits: 4294967297 for --threads would
    // turn into 1 if narrowed first.
    if (value < static_cast<Wide>(low) || value > static_cast<Wide>(high)) {
        throw fail("the number is out of range " + range);
    }
    return static_cast<Int>(value);
}

} // namespace

std::string usageText() {
    // The defaults and limits in this text are typed by hand; change them along with Options and
    // the max constants used in parseOptions.
    return "Usage: vokarin-odds [options]\n"
           "What the Vokarin machine pays: the exact long run of its odds counter, the\n"
           "wait for a win and a session from a given start, checks of its random\n"
           "draws, and on request a simulation on every core.\n"
           "\n"
           "  --spread S       odds counter the questions start from (default 20)\n"
           "  --coins C        coins a session starts with (default 50)\n"
           "  --simulate N     simulate N spins in all, at most 1e11 (default: none)\n"
           "  --sessions K     also simulate K sessions, at most 1e7 (default: none)\n"
           "  --session-cap L  stop a simulated session after L spins, at most 1e9\n"
           "                   (default 1e6); all sessions together stop after 1e10\n"
           "                   spins, and say so\n"
           "  --no-session     skip the exact session (it takes about a second\n"
           "                   for 50 coins, ten for 1000)\n"
           "  --seed X         seed of every simulation and check (default 1)\n"
           "  --threads T      threads for the simulation, 1..256 (default: all cores)\n"
           "  --checks N       spins of draws for the generator checks, 0 or\n"
           "                   10000..1e9 (default 1e6)\n"
           "  --json FILE      also write the report as JSON to FILE ('-': standard\n"
           "                   output, in place of the table)\n"
           "  --svg FILE       write a chart of the counter's long-run distribution\n"
           "                   and of the gaps between wins\n"
           "  --progress, --no-progress\n"
           "                   show or hide the progress bar (default: on a terminal)\n"
           "  --help           show this text\n";
}

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Moves i past the value, so the loop does not read it as an option. The next argument is
        // taken whatever it looks like: --json --help names a file called --help. `option` still
        // refers to the earlier element, so messages name the right option.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UsageError(option + ": needs a value");
            }
            return arguments[++i];
        };
        constexpr auto int32Low = std::numeric_limits<std::int32_t>::min();
        constexpr auto int32High = std::numeric_limits<std::int32_t>::max();
        if (option == "--spread") {
            options.spread = parseNumber<std::int32_t>(option, value(), int32Low, int32High);
        } else if (option == "--coins") {
            options.coins = parseNumber<std::int32_t>(option, value(), int32Low, int32High);
        } else if (option == "--simulate") {
            // From 1 up: having no simulation is asked for by leaving the option out, not by 0.
            options.simulateSpins =
                parseNumber<std::uint64_t>(option, value(), 1, maxSimulatedSpins);
        } else if (option == "--sessions") {
            options.sessions = parseNumber<std::uint64_t>(option, value(), 1, maxSimulatedSessions);
        } else if (option == "--session-cap") {
            options.sessionCap = parseNumber<std::uint64_t>(option, value(), 1, maxSessionSpins);
        } else if (option == "--no-session") {
            options.exactSession = false;
        } else if (option == "--seed") {
            options.seed = parseNumber<std::uint64_t>(option, value(), 0,
                                                      std::numeric_limits<std::uint64_t>::max());
        } else if (option == "--threads") {
            options.threads = parseNumber<unsigned>(option, value(), 1, maxThreads);
        } else if (option == "--checks") {
            options.checkSpins = parseNumber<std::uint64_t>(option, value(), 0, maxCheckDraws);
            // parseNumber takes one unbroken range, so the gap from 1 to 9999 is closed here: 5000
            // gets through the parse and is refused now.
            if (options.checkSpins != 0 && options.checkSpins < 10'000) {
                throw UsageError(option + ": needs 0 or at least 10000 spins of draws");
            }
        } else if (option == "--json") {
            options.jsonPath = value();
        } else if (option == "--svg") {
            options.svgPath = value();
        } else if (option == "--progress") {
            options.progress = Progress::always;
        } else if (option == "--no-progress") {
            options.progress = Progress::never;
        } else if (option == "--help" || option == "-h") {
            // Parsing goes on, so a bad argument after --help still throws.
            options.help = true;
        } else {
            throw UsageError("unknown argument '" + option + "'");
        }
    }
    // Checked after the loop because the two options may come in either order.
    if (options.svgPath && *options.svgPath == "-" && options.jsonPath &&
        *options.jsonPath == "-") {
        throw UsageError("--json and --svg cannot both write to standard output");
    }
    return options;
}

} // namespace vokarin::odds
