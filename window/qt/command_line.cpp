/*
 * Settles the arguments that can be answered with plain text on the standard streams, before there
 * is a window. answerCommandLine looks at the first argument and hands the work to printed or
 * refused, whose return values become the exit status. An empty result means the caller carries on
 * into the game.
 */
#include "command_line.h"

#include "game/version.h"
#include "launcher_error.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace vokarin::window {
namespace {

constexpr std::string_view usage =
    "Usage: Vokarin [--help | --version]\n"
    "A one-window slot machine. It keeps its counters in data.dm and via.pb in\n"
    "the folder it is started in, and saves them when you leave through Exit.\n"
    "\n"
    "  -h, --help               print this help and exit\n"
    "      --version            print the version and exit\n"
    "      --launcher-error TEXT\n"
    "                           show TEXT in the game's error box and exit with\n"
    "                           status 1 (the menu's launcher, when it cannot\n"
    "                           make or enter the game's folder)\n";

// Writes the whole text to standard output: 0, or 1 with a message naming
// what could not be written.
int printed(std::string_view text, const char* what) {
    // Standard output is buffered, so a full disk or closed pipe may show only when the buffer is
    // flushed; a complete fwrite alone does not prove the text got out. The flush is skipped when
    // the write already fell short.
    const bool written =
        std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    if (!written) {
        std::fprintf(stderr, "Vokarin: cannot write the %s to standard output\n", what);
        return 1;
    }
    return 0;
}

// Names an argument the game does not know: 2, the status of a command line
// that cannot be followed.
int refused(std::string_view argument) {
    // A string_view carries its length and need not end in a null, so the length goes in as the
    // precision, which printf takes as an int.
    std::fprintf(stderr, "Vokarin: unknown %s \"%.*s\"; \"Vokarin --help\" lists the options.\n",
                 argument.starts_with('-') ? "option" : "argument",
                 static_cast<int>(argument.size()), argument.data());
    return 2;
}

} // namespace

std::optional<int> answerCommandLine(int argc, const char* const argv[]) {
    if (argc < 2) {
        return std::nullopt;
    }
    const std::string_view first = argv[1];
    if (first == "--version") {
        return printed("Vokarin " + std::string(vokarin::version) + "\n", "version");
    }
    if (first == "--help" || first == "-h") {
        return printed(usage, "usage");
    }
    if (first != launcherErrorOption) {
        return refused(first);
    }
    // With argc 2 the option is the last word and argv[2] is the closing null pointer, so this
    // must be settled before a text is assumed.
    if (argc == 2) {
        std::fputs("Vokarin: the option \"--launcher-error\" needs a text after it.\n", stderr);
        return 2;
    }
    // For "--launcher-error TEXT more" argc is 4 and argv[3], "more", is refused with status 2;
    // TEXT itself is not examined here.
    return argc == 3 ? std::nullopt : std::optional(refused(argv[3]));
}

} // namespace vokarin::window
