// vokarin-odds: what the Vokarin machine pays. The work is in the library;
// this reads the command line and says where the report goes.
#include "tools/odds/cli/charset.h"
#include "tools/odds/cli/command_line.h"
#include "tools/odds/cli/machine_folder.h"
#include "tools/odds/cli/options.h"
#include "tools/odds/cli/output_file.h"
#include "tools/odds/cli/progress_bar.h"
#include "tools/odds/cli/translation.h"
#include "tools/odds/report/report.h"
#include "tools/odds/report/text_format.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <sstream>
#include <unistd.h>

namespace {

using namespace vokarin::odds;

// A message on standard error, in the locale's character set.
void complain(const std::string& message) {
    std::cerr << forLocale("vokarin-odds: " + message + "\n");
}

// Simulations shorter than this finish before a bar would be worth drawing.
constexpr std::uint64_t spinsWorthABar = 50'000'000;

// Writes the document `write` makes of the report to where it goes; false,
// said on standard error, when it cannot.
bool writeDocument(OutputFile& output, void (*write)(std::ostream&, const Report&),
                   const Report& report) {
    std::ostringstream document;
    write(document, report);
    try {
        output.write(document.str());
    } catch (const OutputError& e) {
        complain(e.what());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    useEnvironmentLanguage();
    Options options;
    try {
        options = parseOptions(commandLineArguments(argc, argv));
    } catch (const UsageError& e) {
        complain(e.what() + std::string("\n") + tr("Try 'vokarin-odds --help'."));
        return 2;
    }
    if (options.help) {
        std::cout << forLocale(usageText());
        return 0;
    }
    if (options.version) {
        std::cout << versionText();
        return 0;
    }

    // Checked before any work is done, and held open until written.
    std::optional<OutputFile> json;
    std::optional<OutputFile> svg;
    try {
        if (options.jsonPath) {
            json.emplace(*options.jsonPath);
        }
        if (options.svgPath) {
            svg.emplace(*options.svgPath);
        }
    } catch (const OutputError& e) {
        complain(e.what());
        return 2;
    }

    const bool terminal = isatty(STDERR_FILENO) == 1;
    const bool bar = options.simulateSpins >= spinsWorthABar &&
                     (options.progress == Progress::always ||
                      (options.progress == Progress::automatic && terminal));
    ProgressBar progress(stderr);
    Report report;
    try {
        report = buildReport(
            options, bar ? std::function<void(double)>([&](double share) { progress.show(share); })
                         : std::function<void(double)>());
    } catch (const MachineFolderError& e) {
        complain(e.what());
        return 2;
    } catch (const std::exception& e) {
        progress.finish();
        complain(e.what());
        return 1;
    }
    progress.finish();
    std::ostringstream warnings;
    writeOutOfRangeWarnings(warnings, report);
    std::cerr << forLocale(warnings.str());

    bool ok = true;
    const bool jsonToStdout = options.jsonPath && *options.jsonPath == "-";
    const bool svgToStdout = options.svgPath && *options.svgPath == "-";
    if (!jsonToStdout && !svgToStdout) {
        // Put together in UTF-8, then written in the locale's own characters.
        std::ostringstream text;
        writeText(text, report, environmentNumberStyle());
        std::cout << forLocale(text.str());
    }
    if (json) {
        ok = writeDocument(*json, writeJson, report) && ok;
    }
    if (svg) {
        ok = writeDocument(*svg, writeSvg, report) && ok;
    }
    // A report that did not reach standard output (a full disk, a closed
    // pipe) is a failure, not a report.
    if (!std::cout.flush()) {
        complain(cannotWriteStandardOutput());
        ok = false;
    }
    return ok ? 0 : 1;
}
