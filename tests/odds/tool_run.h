#pragma once

#include "support/temp_dir.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace vokarin::odds::tooltest {

// What one run of the built tool gave.
struct ToolRun {
    int status;
    std::string out;
    std::string err;
};

inline std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with every run of spaces and line breaks made one space, so that
// a sentence is found wherever the report wraps it.
inline std::string flat(const std::string& text) {
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n';
        if (!space || (!out.empty() && out.back() != ' ')) {
            out += space ? ' ' : c;
        }
    }
    return out;
}

// A folder of this test process's own, ending in '/', removed when the
// process ends. CTest runs the tests side by side, and two builds' test runs
// (or two checkouts') may run at once: no fixed name in the shared temporary
// folder is safe from another run.
inline const std::string& processFolder() {
    static const vokarin::support::TempDir folder;
    static const std::string path = folder.path().string() + "/";
    return path;
}

// Where the running test keeps its files, in the process's own folder.
inline std::string testFileBase() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return processFolder() + "odds_" + name;
}

// How long one run of the tool may take before the test gives up on it:
// far beyond what any run here needs on an idle machine (seconds), so that
// only a hung run reaches it, even on a machine loaded many times over.
inline constexpr int toolRunSeconds = 600;

// Runs the built tool with `arguments` through the shell, in `directory`
// (empty: where the tests run), with `environment` ("NAME=value ...")
// before it. The locale variables are cleared first, so that a test sees
// only the language it asks for. A run that did not end by itself (a
// signal, the time limit) fails the test here, with what the tool said, so
// that it never shows up later as a text the report seemed to lack; its
// status is then -1.
inline ToolRun runTool(const std::string& arguments, const std::string& environment = "",
                       const std::string& directory = "") {
    const std::string base = testFileBase();
    const std::string command =
        (directory.empty() ? std::string() : "cd '" + directory + "' && ") +
        "exec env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_NUMERIC -u LANG " + environment +
        " timeout --kill-after=10 " + std::to_string(toolRunSeconds) + " " + VOKARIN_ODDS_TOOL +
        " " + arguments + " >" + base + ".out 2>" + base + ".err </dev/null";
    const int status = std::system(command.c_str());
    ToolRun run{-1, slurp(base + ".out"), slurp(base + ".err")};
    if (status == -1) {
        ADD_FAILURE() << "could not start a shell for vokarin-odds " << arguments << ": "
                      << std::strerror(errno);
    } else if (WIFSIGNALED(status)) {
        ADD_FAILURE() << "vokarin-odds " << arguments << " was ended by signal " << WTERMSIG(status)
                      << "; it said: " << run.err;
    } else if (WEXITSTATUS(status) == 124 || WEXITSTATUS(status) == 137) {
        ADD_FAILURE() << "vokarin-odds " << arguments << " did not finish within " << toolRunSeconds
                      << " s; it said: " << run.err;
    } else if (WEXITSTATUS(status) >= 125) {
        ADD_FAILURE() << "vokarin-odds " << arguments << " could not be run (status "
                      << WEXITSTATUS(status) << "): " << run.err;
    } else {
        run.status = WEXITSTATUS(status);
    }
    return run;
}

// As runTool, with the text report's lines joined (see flat), and the JSON
// report of the same run written beside it into `json` (a file of the
// test's own).
inline ToolRun runToolWithJson(const std::string& arguments, std::string& json,
                               const std::string& environment = "") {
    const std::string path = testFileBase() + ".json";
    ToolRun run = runTool(arguments + " --json " + path, environment);
    run.out = flat(run.out);
    run.err = flat(run.err);
    json = slurp(path);
    return run;
}

// As runTool, with the text report's lines joined (see flat).
inline ToolRun runToolFlat(const std::string& arguments, const std::string& environment = "",
                           const std::string& directory = "") {
    ToolRun run = runTool(arguments, environment, directory);
    run.out = flat(run.out);
    run.err = flat(run.err);
    return run;
}

} // namespace vokarin::odds::tooltest
