// One copy of the game for the two-copies tests: opens the counter files in
// the folder named by its first argument, prints "opened" (or the opening's
// message), waits for a line on its standard input, then puts the takings
// and odds texts of its second and third arguments in its fields, presses
// Exit and prints Exit's message ("saved").
#include "support/machine_run.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <windows.h>

namespace {

std::string narrow(const wchar_t* text) {
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), size, nullptr, nullptr);
    result.resize(result.size() - 1);
    return result;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        return 2;
    }
    const vokarin::CounterFiles files = vokarin::CounterFiles::in(argv[1]);
    vokarin::support::MachineRun run;
    std::printf("%s\n", run.open(files).c_str());
    std::fflush(stdout);
    char go[64];
    if (std::fgets(go, sizeof go, stdin) == nullptr) {
        return 1;
    }
    run.fields.bank = narrow(argv[2]);
    run.fields.mirror = narrow(argv[3]);
    std::printf("%s\n", run.exit(files).c_str());
    return 0;
}
