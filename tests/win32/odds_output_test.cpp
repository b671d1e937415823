// vokarin-odds.exe's output files: by names outside the code page (the
// command line is read wide, and the file is written through the game's
// wide-character save), and to a device or a named pipe.
#include "support/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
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

TEST(OddsOutput, DeviceTakesTheDocumentAndNothingIsCreated) {
    const vokarin::support::TempDir folder;
    for (const wchar_t* device : {L"NUL", L"nul", L"\\\\.\\NUL"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(device)));
        EXPECT_EQ(runTool(L"--json " + std::wstring(device), folder.path()), 0);
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

// A named pipe of this process's own, served until the tool is done.
class ServedPipe {
public:
    ServedPipe()
        : name_(L"\\\\.\\pipe\\vokarin-odds-test-" + std::to_wstring(::GetCurrentProcessId())),
          pipe_(::CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_INBOUND,
                                   PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0,
                                   1U << 16U, 0, nullptr)) {}
    ServedPipe(const ServedPipe&) = delete;
    ServedPipe& operator=(const ServedPipe&) = delete;
    ~ServedPipe() {
        stopServing();
        ::CloseHandle(pipe_);
    }

    [[nodiscard]] bool valid() const { return pipe_ != INVALID_HANDLE_VALUE; }
    [[nodiscard]] const std::wstring& name() const { return name_; }

    // Takes one client and reads all it writes, in the background.
    void serve() {
        reader_ = std::thread([this] {
            if (::ConnectNamedPipe(pipe_, nullptr) == 0 &&
                ::GetLastError() != ERROR_PIPE_CONNECTED) {
                return;
            }
            char buffer[4096];
            DWORD read = 0;
            while (::ReadFile(pipe_, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
                received_.append(buffer, read);
            }
        });
    }

    // What the client wrote, once it is gone; a client that never came
    // leaves it empty.
    std::string received() {
        stopServing();
        return received_;
    }

private:
    // Ends a wait for a client that never came by being that client, then
    // waits for the reader.
    void stopServing() {
        if (!reader_.joinable()) {
            return;
        }
        const HANDLE self =
            ::CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (self != INVALID_HANDLE_VALUE) {
            ::CloseHandle(self);
        }
        reader_.join();
    }

    std::wstring name_;
    HANDLE pipe_;
    std::thread reader_;
    std::string received_;
};

TEST(OddsOutput, NamedPipeWithAServerGetsTheWholeDocument) {
    const vokarin::support::TempDir folder;
    ServedPipe pipe;
    ASSERT_TRUE(pipe.valid());
    pipe.serve();
    EXPECT_EQ(runTool(L"--json " + pipe.name(), folder.path()), 0);
    EXPECT_TRUE(nlohmann::json::accept(pipe.received()));
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(OddsOutput, PipeNobodyServesIsRefusedWithStatusTwo) {
    const vokarin::support::TempDir folder;
    EXPECT_EQ(runTool(L"--json \\\\.\\pipe\\vokarin-odds-test-none", folder.path()), 2);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

} // namespace
