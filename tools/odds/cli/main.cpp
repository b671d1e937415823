// vokarin-odds: what the Vokarin machine pays. The work is in the library;
// this reads the command line and says where the report goes.
#include "tools/odds/cli/machine_folder.h"
#include "tools/odds/cli/options.h"
#include "tools/odds/cli/progress_bar.h"
#include "tools/odds/cli/windows_console.h"
#include "tools/odds/report/report.h"
#include "tools/odds/text/charset.h"
#include "tools/odds/text/text_format.h"
#include "tools/odds/text/translation.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <iostream>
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

bool writeFile(const std::string& path, void (*write)(std::ostream&, const Report&),
               const Report& report) {
    if (path == "-") {
        write(std::cout, report);
        return static_cast<bool>(std::cout);
    }
    std::ofstream file(path);
    if (file) {
        write(file, report);
        file.close();
    }
    if (!file) {
        complain(format(tr("cannot write '%s'"), path.c_str()));
        return false;
    }
    return true;
}

// Why `path` cannot be written, found before any work is done: an existing
// file is opened for writing without being changed, and a new one is
// created and removed again. Empty when it can be written.
std::string cannotWrite(const std::string& path) {
    if (path == "-") {
        return {};
    }
    // Non-blocking, so that a pipe without a reader is refused at once.
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK);
    const bool created = fd < 0 && errno == ENOENT;
    if (created) {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        return std::strerror(errno);
    }
    ::close(fd);
    if (created) {
        ::unlink(path.c_str());
    }
    return {};
}

} // namespace

#ifdef _WIN32
// Wide arguments, so that a name in any script reaches the tool whole.
int wmain(int argc, wchar_t** argv) {
    const Utf8Console console;
    const std::vector<std::string> arguments = utf8Arguments(argc, argv);
#else
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
#endif
    useEnvironmentLanguage();
    Options options;
    try {
        options = parseOptions(arguments);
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

    for (const std::optional<std::string>& path : {options.jsonPath, options.svgPath}) {
        if (!path) {
            continue;
        }
        const std::string why = cannotWrite(*path);
        if (!why.empty()) {
            complain(format(tr("cannot write '%s'"), path->c_str()) + ": " + why);
            return 2;
        }
    }

    const bool terminal = isatty(STDERR_FILENO) == 1;
    const bool bar = options.simulateSpins >= spinsWorthABar &&
                     (options.progress == Progress::always ||
                      (options.progress == Progress::automatic && terminal));
    ReportRequest request;
    try {
        request = reportRequest(options);
    } catch (const MachineFolderError& e) {
        complain(e.what());
        return 2;
    }
    ProgressBar progress(stderr);
    Report report;
    try {
        report = buildReport(
            request, bar ? std::function<void(double)>([&](double share) { progress.show(share); })
                         : std::function<void(double)>());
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
    if (options.jsonPath) {
        ok = writeFile(*options.jsonPath, writeJson, report) && ok;
    }
    if (options.svgPath) {
        ok = writeFile(*options.svgPath, writeSvg, report) && ok;
    }
    // A report that did not reach standard output (a full disk, a closed
    // pipe) is a failure, not a report.
    if (!std::cout.flush()) {
        complain(format(tr("cannot write '%s'"), "-"));
        ok = false;
    }
    return ok ? 0 : 1;
}
