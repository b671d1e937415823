#pragma once

#include <cctype>
#include <cstdlib>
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

// Where the running test keeps its files: CTest runs the tests side by
// side, each with files of its own.
inline std::string testFileBase() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "_" + test->name();
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return ::testing::TempDir() + "odds_" + name;
}

// Runs the built tool with `arguments` through the shell, in `directory`
// (empty: where the tests run), with `environment` ("NAME=value ...")
// before it. The locale variables are cleared first, so that a test sees
// only the language it asks for.
inline ToolRun runTool(const std::string& arguments, const std::string& environment = "",
                       const std::string& directory = "") {
    const std::string base = testFileBase();
    const std::string command = (directory.empty() ? std::string() : "cd '" + directory + "' && ") +
                                "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_NUMERIC -u LANG " +
                                environment + " " + VOKARIN_ODDS_TOOL + " " + arguments + " >" +
                                base + ".out 2>" + base + ".err </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(base + ".out"),
            slurp(base + ".err")};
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
