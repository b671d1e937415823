/*
 * Turns the command line into Options, and Options into the request the report is built from.
 * parseOptions walks the arguments once, reading numbers through parseNumber, and leaves the rules
 * about pairs of options until all have been seen. It never touches the file system: looking up
 * the machine's folder and the default thread count waits for reportRequest. usageText prints its
 * limits and defaults from the same constants and default Options the parser works with, so the
 * help follows them when they change.
 */
#include "tools/odds/cli/options.h"

#include "game/open_and_save.h"
#include "game/version.h"
#include "tools/odds/cli/allowed_threads.h"
#include "tools/odds/cli/machine_folder.h"
#include "tools/odds/model/limits.h"
#include "tools/odds/text/text_format.h"
#include "tools/odds/text/translation.h"

#include <charconv>
#include <limits>
#include <type_traits>

namespace vokarin::odds {
namespace {

// A whole number written in decimal, optionally as a power-of-ten shorthand
// like 1e9 or 25e6 (still a whole number).
template <class Int>
Int parseNumber(const std::string& option, const std::string& text, Int low, Int high) {
    // Only builds the error; each caller throws it, which lets the compiler see that the path ends
    // there.
    auto fail = [&](const std::string& why) -> UsageError {
        return UsageError(option + ": " + why + format(tr(" (got '%s')"), text.c_str()));
    };
    // Parsed at the widest type of the same signedness, so a minus sign on
    // an unsigned option is refused rather than wrapped.
    using Wide = std::conditional_t<std::is_signed_v<Int>, long long, unsigned long long>;
    // Without an exponent `e` is npos, and the mantissa is the whole text.
    const std::size_t e = text.find_first_of("eE");
    const std::string mantissa = text.substr(0, e);
    Wide value = 0;
    const char* first = mantissa.data();
    const char* last = first + mantissa.size();
    // A minus sign is left to from_chars, which accepts it for signed types only. An empty
    // mantissa, as in "e5", is refused here.
    if (mantissa.empty() || mantissa.front() == '+') {
        throw fail(tr("expects a whole number"));
    }
    auto [end, error] = std::from_chars(first, last, value);
    const std::string range = std::to_string(low) + ".." + std::to_string(high);
    // Too many digits even for Wide: the text is a number, so the message gives the range instead
    // of asking for a whole number.
    if (error == std::errc::result_out_of_range) {
        throw fail(format(tr("the number is out of range %s"), range.c_str()));
    }
    // Stopping short of the end means other characters follow the digits, as in "12x" or "1.5".
    if (error != std::errc() || end != last) {
        throw fail(tr("expects a whole number"));
    }
    if (e != std::string::npos) {
        const std::string digits = text.substr(e + 1);
        unsigned power = 0;
        // Read as unsigned with nothing left over, so "1e", "1e-3", "1e+5" and "1e5e2" are all
        // refused.
        auto [pend, perror] = std::from_chars(digits.data(), digits.data() + digits.size(), power);
        if (digits.empty() || perror != std::errc() || pend != digits.data() + digits.size()) {
            throw fail(tr("expects a whole number"));
        }
        // Multiplies in whole numbers, so nothing is rounded: 25e6 is 25 times ten, six times
        // over, 25000000. Zero leaves the loop at once, or "0e4000000000" would go round four
        // billion times; any other value overflows within some twenty steps and is refused.
        for (unsigned i = 0; i < power && value != 0; ++i) {
            if (__builtin_mul_overflow(value, Wide{10}, &value)) {
                throw fail(format(tr("the number is out of range %s"), range.c_str()));
            }
        }
    }
    // Compared before the value is narrowed: 3e9 for a 32-bit option is still 3000000000 here and
    // is refused, where a cast made first would have changed it.
    if (value < static_cast<Wide>(low) || value > static_cast<Wide>(high)) {
        throw fail(format(tr("the number is out of range %s"), range.c_str()));
    }
    return static_cast<Int>(value);
}

// A count as the options are written: 1e11, 25e6, or plain digits.
std::string countText(std::uint64_t n) {
    // Moves trailing zeros into the exponent: 25000000 becomes 25 with power 6, "25e6". Zero never
    // enters the loop, where it would divide for ever, and prints as "0".
    unsigned power = 0;
    while (n >= 10 && n % 10 == 0) {
        n /= 10;
        ++power;
    }
    // Fewer than four zeros are written out again, so 1000 stays "1000" while 10000 becomes "1e4".
    // parseNumber reads either form back.
    return power >= 4 ? std::to_string(n) + "e" + std::to_string(power)
                      : std::to_string(n) + std::string(power, '0');
}

// Why --machine refuses `option` (with %s for the option's name), or null
// when the two go together.
const char* whyNotForMachine(const std::string& option) {
    // Names are compared in full, so a new option that --machine has no use for must be added to
    // one of these lists. Until then it is accepted beside --machine without a word.
    if (option == "--spread" || option == "--raw-counter") {
        return tr("%s does not go with --machine, which reads the counter from the folder's "
                  "\"via.pb\"");
    }
    if (option == "--simulate" || option == "--sessions" || option == "--session-cap" ||
        option == "--checks" || option == "--seed") {
        return tr("%s does not go with --machine, which simulates nothing and checks no draws: "
                  "it works out the machine's next game exactly");
    }
    if (option == "--no-session") {
        return tr("%s does not go with --machine, whose report is the machine's next game, "
                  "worked out exactly");
    }
    // Also the answer for --machine itself and for arguments that are no option at all;
    // parseOptions refuses the latter.
    return nullptr;
}

} // namespace

ReportRequest reportRequest(const Options& options) {
    ReportRequest request;
    request.spread = options.spread;
    request.rawCounter = options.rawCounter;
    request.coins = options.sessionCoins();
    request.simulateSpins = options.simulateSpins;
    request.sessions = options.sessions;
    request.sessionCap = options.sessionCap;
    request.seed = options.seed;
    request.checkSpins = options.checkSpins;
    request.exactSession = options.exactSession;
    // Zero stands for no --threads: the option itself accepts nothing below 1, so a user's number
    // cannot be mistaken for it.
    request.threads = options.threads != 0 ? options.threads : defaultThreadCount();
    if (options.machine) {
        // Throws MachineFolderError when the folder is refused, so a caller must expect that as
        // well as the UsageError of parsing.
        request.machine = findMachineFolder(options.machineDirectory);
    }
    return request;
}

std::string usageText() {
    // Default Options, whatever the user gave: the help shows the defaults, not the current run's
    // values.
    const Options defaults;
#ifdef _WIN32
    // Goes in as an argument of format, not as part of its pattern, so the percent signs are plain
    // text.
    const char* playersFolder = "%LOCALAPPDATA%\\Vokarin";
#else
    const char* playersFolder = "$XDG_DATA_HOME/vokarin (~/.local/share/vokarin)";
#endif
    // The arguments below fill the %s places strictly in order, seventeen of each. An option added
    // or moved in the text needs its arguments moved too. Each number is made a string first, so
    // that every place is a %s whatever the number's type.
    return format(
        tr("Usage: vokarin-odds [options]\n"
           "What the Vokarin machine pays: the exact long run of its odds counter, the\n"
           "wait for a win and a session from a given start, checks of its random\n"
           "draws, and on request a simulation on every CPU. With --machine, what the\n"
           "machine in a folder will do next, in plain words.\n"
           "\n"
           "The odds counter is the number the file \"via.pb\" holds; the takings are the\n"
           "number \"data.dm\" holds. Both are the game's files in the folder it is\n"
           "played in.\n"
           "\n"
           "  --machine [DIR]  read the machine in DIR as the game does, never writing\n"
           "                   its files, and say what its next spins and a game of\n"
           "                   --coins coins bring; without DIR, this folder if it\n"
           "                   holds \"data.dm\" or \"via.pb\", else the folder where\n"
           "                   the menu's game keeps them, a new machine if it is not\n"
           "                   there yet:\n"
           "                   %s\n"
           "  --spread S       odds counter the questions start from (default %s); the\n"
           "                   game starts a counter of 0 or below at %s, and so does\n"
           "                   the tool unless --raw-counter is given\n"
           "  --raw-counter    take a --spread of 0 or below as stored, not as the game\n"
           "                   starts it\n"
           "  --coins C        coins a session starts with: by default %s, a long\n"
           "                   session for the figures, and %s with --machine, the\n"
           "                   player's usual game (the stake dialog's 100 roubles);\n"
           "                   the exact session covers 1..%s coins and counters 1..%s\n"
           "  --simulate N     simulate N spins in all, at most %s (default: none)\n"
           "  --sessions K     also simulate K sessions, at most %s (default: none)\n"
           "  --session-cap L  stop a simulated session after L spins, at most %s\n"
           "                   (default %s); all sessions together stop after %s\n"
           "                   spins, and say so\n"
           "  --no-session     skip the exact session\n"
           "  --seed X         seed of every simulation and check (default %s)\n"
           "  --threads T      threads for the simulation and the exact sessions,\n"
           "                   1..%s (default: one for each CPU the run may use)\n"
           "  --checks N       spins of draws for the generator checks, 0 or\n"
           "                   %s..%s (default %s)\n"
           "  --json FILE      also write the report as JSON to FILE ('-': standard\n"
           "                   output, in place of the text)\n"
           "  --svg FILE       write a chart of the counter's long-run distribution\n"
           "                   and of the gaps between wins\n"
           "  --progress, --no-progress\n"
           "                   show or hide the progress bar (default: on a terminal)\n"
           "  --version        show the version\n"
           "  --help           show this text\n"),
        playersFolder, std::to_string(defaults.spread).c_str(), std::to_string(freshSpread).c_str(),
        std::to_string(defaultSessionCoins).c_str(), std::to_string(usualGameCoins).c_str(),
        std::to_string(maxSessionCoins).c_str(), std::to_string(maxSessionSpread).c_str(),
        countText(maxSimulatedSpins).c_str(), countText(maxSimulatedSessions).c_str(),
        countText(maxSessionSpins).c_str(), countText(defaults.sessionCap).c_str(),
        countText(sessionSpinBudget).c_str(), std::to_string(defaults.seed).c_str(),
        std::to_string(maxThreads).c_str(), countText(minCheckDraws).c_str(),
        countText(maxCheckDraws).c_str(), countText(defaults.checkSpins).c_str());
}

std::string versionText() {
    return "vokarin-odds " + std::string(version) + "\n";
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): one flat branch per option.
Options parseOptions(const std::vector<std::string>& arguments) {
    // Options may come in any order, and a repeated one overrides the earlier: "--coins 5 --coins
    // 9" leaves 9. The first argument that cannot be used ends the parse with a UsageError.
    Options options;
    // The first option given that --machine has no use for, and why.
    std::optional<std::string> notForMachine;
    const char* notForMachineWhy = nullptr;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        // Noted, not thrown, because --machine may still follow: "--seed 5 --machine" is refused
        // just as "--machine --seed 5" is. Only the first such option is kept, and the message
        // names that one.
        if (!notForMachine) {
            notForMachineWhy = whyNotForMachine(option);
            if (notForMachineWhy != nullptr) {
                notForMachine = option;
            }
        }
        // Moves `i` on to the value, so the loop does not read it again as an option. The value is
        // taken whatever it looks like, which lets "--spread -5" through. Call it once per option,
        // since each call uses up an argument.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) {
                throw UsageError(option + ": " + tr("needs a value"));
            }
            return arguments[++i];
        };
        constexpr auto int32Low = std::numeric_limits<std::int32_t>::min();
        constexpr auto int32High = std::numeric_limits<std::int32_t>::max();
        if (option == "--spread") {
            options.spread = parseNumber<std::int32_t>(option, value(), int32Low, int32High);
        } else if (option == "--raw-counter") {
            options.rawCounter = true;
        } else if (option == "--machine") {
            // The folder is optional: the next argument, unless it is an option.
            const bool folderGiven =
                i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0;
            options.machine = true;
            // In "--machine --json out" the next argument starts with "--", so no folder is stored
            // and the default one is looked for later. A folder whose own name starts that way can
            // be given as "./--name".
            if (folderGiven) {
                options.machineDirectory = arguments[++i];
            }
        } else if (option == "--coins") {
            options.coins = parseNumber<std::int32_t>(option, value(), int32Low, int32High);
        } else if (option == "--simulate") {
            // The lower limit is 1, so an explicit 0 is refused; simulating nothing is asked for
            // by leaving the option out.
            options.simulateSpins =
                parseNumber<std::uint64_t>(option, value(), 1, maxSimulatedSpins);
        } else if (option == "--sessions") {
            options.sessions = parseNumber<std::uint64_t>(option, value(), 1, maxSimulatedSessions);
        } else if (option == "--session-cap") {
            options.sessionCap = parseNumber<std::uint64_t>(option, value(), 1, maxSessionSpins);
        } else if (option == "--no-session") {
            options.exactSession = false;
        } else if (option == "--seed") {
            // The limits are those of the type itself, so only a number that does not fit 64 bits,
            // or a negative one, is refused.
            options.seed = parseNumber<std::uint64_t>(option, value(), 0,
                                                      std::numeric_limits<std::uint64_t>::max());
        } else if (option == "--threads") {
            options.threads = parseNumber<unsigned>(option, value(), 1, maxThreads);
        } else if (option == "--checks") {
            options.checkSpins = parseNumber<std::uint64_t>(option, value(), 0, maxCheckDraws);
            // The allowed values are 0 and minCheckDraws..maxCheckDraws. parseNumber checks one
            // unbroken range, so the gap between 0 and the minimum is tested here.
            if (options.checkSpins != 0 && options.checkSpins < minCheckDraws) {
                throw UsageError(option + ": " +
                                 format(trn("needs 0 or at least %s spin of draws",
                                            "needs 0 or at least %s spins of draws", minCheckDraws),
                                        std::to_string(minCheckDraws).c_str()));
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
            // Only sets a flag, and parsing goes on: a wrong argument after --help is still an
            // error.
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else {
            throw UsageError(format(tr("unknown argument '%s'"), option.c_str()));
        }
    }
    // Tested after the loop, when both paths are final. Two documents on one stream would run
    // together and neither could be read.
    if (options.svgPath && *options.svgPath == "-" && options.jsonPath &&
        *options.jsonPath == "-") {
        throw UsageError(tr("--json and --svg cannot both write to standard output"));
    }
    // The reason is non-null whenever notForMachine is set, as the two are stored together and
    // then left alone. It is a pattern whose %s takes the option's name.
    if (options.machine && notForMachine) {
        throw UsageError(format(notForMachineWhy, notForMachine->c_str()));
    }
    return options;
}

} // namespace vokarin::odds
