// vokarin-odds.exe's output files by names outside the code page: the
// command line is read wide, and the file is written through the game's
// wide-character save.
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <windows.h>

namespace {

namespace fs = std::filesystem;

// "Отчёт" (report): Cyrillic, which no Western code page holds.
const std::wstring report = L"\u041e\u0442\u0447\u0451\u0442";

// The tool's exit status for `arguments`, run from `folder`; -1 when it
// cannot be started or is still running after two minutes (then ended).
long runTool(const std::wstring& arguments, const fs::path& folder) {
    std::wstring command = L"\"" VOKARIN_ODDS L"\" --checks 0 --no-session " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                         folder.c_str(), &startup, &process) == 0) {
        return -1;
    }
    DWORD status = 0;
    if (::WaitForSingleObject(process.hProcess, 120'000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, 10'000);
        status = static_cast<DWORD>(-1);
    } else {
        ::GetExitCodeProcess(process.hProcess, &status);
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return static_cast<long>(static_cast<int>(status));
}

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OddsOutput, NameOutsideTheCodePageGetsTheWholeDocument) {
    const vokarin::support::TempDir folder;
    const fs::path json = folder.path() / (report + L".json");
    EXPECT_EQ(runTool(L"--json \"" + json.wstring() + L"\"", folder.path()), 0);
    EXPECT_TRUE(nlohmann::json::accept(bytesOf(json))) << "no whole document under the name";
    // Nothing else in the folder: no file under a mangled name, no leftover.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(OddsOutput, MissingFolderOutsideTheCodePageIsRefusedWithStatusTwo) {
    const vokarin::support::TempDir folder;
    const fs::path svg = folder.path() / report / L"odds.svg";
    EXPECT_EQ(runTool(L"--svg \"" + svg.wstring() + L"\"", folder.path()), 2);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

} // namespace
