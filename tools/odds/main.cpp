// vokarin-odds: what the Vokarin machine pays. The work is in the library;
// this reads the command line and says where the report goes.
#include "options.h"
#include "progress_bar.h"
#include "report.h"

#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <unistd.h>

namespace {

using namespace vokarin::odds;

// Simulations shorter than this finish before a bar would be worth drawing.
constexpr std::uint64_t spinsWorthABar = 50'000'000;

bool writeFile(const std::string& path, void (*write)(std::ostream&, const Report&),
               const Report& report) {
    if (path == "-") {
        write(std::cout, report);
        return static_cast<bool>(std::cout);
    }
    std::ofstream file(path);
    if (file) {
        write(file, report);
        // Closing writes out what is still buffered, so a failure that shows only then, like a
        // failed open, reaches the test below.
        file.close();
    }
    if (!file) {
        std::cerr << "vokarin-odds: cannot write '" << path << "'\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        std::cerr << "vokarin-odds: " << e.what() << "\nTry 'vokarin-odds --help'.\n";
        // 2 marks a refused command line; a report or document that fails gives 1.
        return 2;
    }
    if (options.help) {
        std::cout << usageText();
        return 0;
    }

    // The bar goes to standard error, so that stream is tested: redirecting the report does not
    // hide the bar.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    // Progress::always does not lift the threshold: 49,999,999 spins draw no bar, 50,000,000 do.
    const bool bar = options.simulateSpins >= spinsWorthABar &&
                     (options.progress == Progress::always ||
                      (options.progress == Progress::automatic && terminal));
    ProgressBar progress(stderr);
    Report report;
    try {
        report = buildReport(
            options, bar ? std::function<void(double)>([&](double share) { progress.show(share); })
                         : std::function<void(double)>());
    } catch (const std::exception& e) {
        // Clears the bar first, so that the message starts on an empty line.
        progress.finish();
        std::cerr << "vokarin-odds: " << e.what() << "\n";
        return 1;
    }
    progress.finish();

    bool ok = true;
    const bool jsonToStdout = options.jsonPath && *options.jsonPath == "-";
    const bool svgToStdout = options.svgPath && *options.svgPath == "-";
    // The text report gives way when either document goes to standard output, so that the two
    // never mix there.
    if (!jsonToStdout && !svgToStdout) {
        writeText(std::cout, report);
    }
    if (options.jsonPath) {
        ok = writeFile(*options.jsonPath, writeJson, report) && ok;
    }
    if (options.svgPath) {
        // writeFile stands before `&& ok`, so the chart is attempted even after the JSON failed,
        // and that failure still decides the exit status.
        ok = writeFile(*options.svgPath, writeSvg, report) && ok;
    }
    return ok ? 0 : 1;
}
