// The Windows save path against faults produced for real under the system:
// attributes, another program's open file, a directory in the file's place,
// a link made during play, a folder that takes no new files and a full disk.
#include "game/counter_file.h"
#include "game/file_error.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <windows.h>

namespace vokarin {
namespace {

using support::TempDir;

// What the name stands for as the opening reads it.
file_access::FileIdentity openedAs(const std::filesystem::path& path) {
    file_access::FileIdentity seen;
    try {
        readCounterFile(path, seen);
    } catch (const FileError&) {
        // The identity says what was there; the message is not asked here.
    }
    return seen;
}

// The message Exit's save gives after the opening saw `seen`, or "saved".
std::string saveMessage(const std::filesystem::path& path, std::string_view text,
                        file_access::FileIdentity seen) {
    try {
        writeCounterFile(path, text, seen);
    } catch (const FileError& error) {
        return error.message();
    }
    return "saved";
}

// The message of an opening followed at once by Exit's save, or "saved".
std::string saveMessage(const std::filesystem::path& path, std::string_view text) {
    return saveMessage(path, text, openedAs(path));
}

std::string readMessage(const std::filesystem::path& path) {
    try {
        return "read " + readCounterFile(path);
    } catch (const FileError& error) {
        return error.message();
    }
}

// A folder given by the test command, which prepared the fault there.
std::filesystem::path preparedFolder(const char* variable) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
        ADD_FAILURE() << variable << " is not set: run this test through its CTest entry";
        return {};
    }
    return value;
}

TEST(WindowsSave, ReplacesTheFileAndKeepsItsAttributes) {
    const TempDir dir;
    dir.write("data.dm", "41");
    const std::filesystem::path file = dir.path() / "data.dm";
    ASSERT_NE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
    EXPECT_EQ(saveMessage(file, "42"), "saved");
    EXPECT_EQ(dir.read("data.dm"), "42");
    EXPECT_NE(::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
    // Only the counter is left in the folder: no temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WindowsSave, CreatesAMissingFileWithNothingElseLeft) {
    const TempDir dir;
    EXPECT_EQ(saveMessage(dir.path() / "via.pb", "-5"), "saved");
    EXPECT_EQ(dir.read("via.pb"), "-5");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(WindowsSave, ReadOnlyFileIsRefusedAndKeepsItsText) {
    const TempDir dir;
    dir.write("data.dm", "41");
    const std::filesystem::path file = dir.path() / "data.dm";
    ASSERT_NE(::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY), 0);
    EXPECT_EQ(saveMessage(file, "42"), "File access denied");
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(dir.read("data.dm"), "41");
}

TEST(WindowsSave, DirectoryInPlaceOfTheFileIsRefusedBothWays) {
    const TempDir dir;
    std::filesystem::create_directory(dir.path() / "data.dm");
    EXPECT_EQ(readMessage(dir.path() / "data.dm"), "File access denied");
    EXPECT_EQ(saveMessage(dir.path() / "data.dm", "42"), "File access denied");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data.dm"));
}

TEST(WindowsSave, MissingFileAndFolderGiveTheirMessages) {
    const TempDir dir;
    EXPECT_EQ(readMessage(dir.path() / "data.dm"), "File not found");
    EXPECT_EQ(readMessage(dir.path() / "gone" / "data.dm"), "Invalid filename");
    EXPECT_EQ(saveMessage(dir.path() / "gone" / "data.dm", "1"), "Invalid filename");
}

// Another Windows program of the suite, run with these arguments, its
// standard input and output through pipes: its first line is read at once;
// say() sends it a line; the rest of its output comes with finish(), which
// ends its input and waits for it.
class OtherProgram {
public:
    explicit OtherProgram(std::wstring command) {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE outWrite = nullptr;
        HANDLE inRead = nullptr;
        if (::CreatePipe(&outRead_, &outWrite, &inherit, 0) == 0 ||
            ::CreatePipe(&inRead, &inWrite_, &inherit, 0) == 0) {
            return;
        }
        ::SetHandleInformation(outRead_, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(inWrite_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inRead;
        startup.hStdOutput = outWrite;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0,
                                              nullptr, nullptr, &startup, &process_);
        ::CloseHandle(outWrite);
        ::CloseHandle(inRead);
        if (started != 0) {
            firstLine_ = readLine();
        }
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;
    ~OtherProgram() { finish(); }

    [[nodiscard]] const std::string& firstLine() const { return firstLine_; }

    void say(std::string_view line) {
        const std::string text = std::string(line) + "\n";
        DWORD count = 0;
        ::WriteFile(inWrite_, text.data(), static_cast<DWORD>(text.size()), &count, nullptr);
    }

    std::string finish() {
        std::string rest;
        if (inWrite_ != nullptr) {
            ::CloseHandle(std::exchange(inWrite_, nullptr));
        }
        if (outRead_ != nullptr) {
            rest = readLine();
            ::CloseHandle(std::exchange(outRead_, nullptr));
        }
        if (process_.hProcess != nullptr) {
            ::WaitForSingleObject(process_.hProcess, 60000);
            ::CloseHandle(process_.hProcess);
            ::CloseHandle(process_.hThread);
            process_ = {};
        }
        return rest;
    }

private:
    // One line of the program's output, without its line end.
    std::string readLine() {
        std::string line;
        char c = 0;
        DWORD count = 0;
        while (::ReadFile(outRead_, &c, 1, &count, nullptr) != 0 && count == 1 && c != '\n') {
            if (c != '\r') {
                line += c;
            }
        }
        return line;
    }

    HANDLE outRead_ = nullptr;
    HANDLE inWrite_ = nullptr;
    PROCESS_INFORMATION process_{};
    std::string firstLine_;
};

// Another program that holds the file open without sharing it.
class HeldByAnotherProgram {
public:
    explicit HeldByAnotherProgram(const std::filesystem::path& file)
        : program_(L"\"" VOKARIN_HOLD_OPEN L"\" \"" + file.wstring() + L"\"") {}

    [[nodiscard]] bool held() const { return program_.firstLine() == "held"; }

private:
    OtherProgram program_;
};

TEST(WindowsSave, FileAnotherProgramHoldsWithoutSharingGivesIOError32) {
    const TempDir dir;
    dir.write("data.dm", "41");
    const file_access::FileIdentity opened = openedAs(dir.path() / "data.dm");
    {
        // Taken by the other program during play, after the opening read it.
        const HeldByAnotherProgram holder(dir.path() / "data.dm");
        ASSERT_TRUE(holder.held());
        EXPECT_EQ(readMessage(dir.path() / "data.dm"), "I/O error 32");
        EXPECT_EQ(saveMessage(dir.path() / "data.dm", "42", opened), "I/O error 32");
    }
    EXPECT_EQ(dir.read("data.dm"), "41");
}

TEST(WindowsSave, HardLinkMadeDuringPlayKeepsBothNamesOnOneFile) {
    const TempDir dir;
    dir.write("data.dm", "41");
    const std::filesystem::path file = dir.path() / "data.dm";
    const file_access::FileIdentity opened = openedAs(file);
    const std::filesystem::path other = dir.path() / "other.txt";
    ASSERT_NE(::CreateHardLinkW(other.c_str(), file.c_str(), nullptr), 0);
    EXPECT_EQ(saveMessage(file, "42", opened), "saved");
    EXPECT_EQ(dir.read("data.dm"), "42");
    EXPECT_EQ(dir.read("other.txt"), "42");
}

// Names already at the temporary names, made here through the Windows API: a
// plain file and a second name of a private file. CREATE_NEW opens neither.
TEST(WindowsSave, NamesTakenAtTheTemporaryNameAreNeverWrittenInto) {
    const TempDir dir;
    dir.write("data.dm", "41");
    dir.write("via.pb", "17");
    dir.write("private.txt", "secret\n");
    dir.write(".via.pb.tmp", "planted");
    ASSERT_NE(::CreateHardLinkW((dir.path() / ".data.dm.tmp").c_str(),
                                (dir.path() / "private.txt").c_str(), nullptr),
              0);
    EXPECT_EQ(saveMessage(dir.path() / "data.dm", "42"), "saved");
    EXPECT_EQ(saveMessage(dir.path() / "via.pb", "18"), "saved");
    EXPECT_EQ(dir.read("data.dm"), "42");
    EXPECT_EQ(dir.read("via.pb"), "18");
    EXPECT_EQ(dir.read("private.txt"), "secret\n");
    EXPECT_EQ(dir.read(".data.dm.tmp"), "secret\n");
    EXPECT_EQ(dir.read(".via.pb.tmp"), "planted");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 5)
        << "a temporary file was left behind";
}

// The same with names made outside wine by another user (with_real_faults.sh):
// a symbolic link to the player's private file and a hard link to it. The
// test command checks afterwards that the private file kept its mode and
// owner too.
TEST(WindowsSave, OtherUsersLinksAtTheTemporaryNameAreNeverWrittenThrough) {
    const std::filesystem::path folder = preparedFolder("VOKARIN_TAKEN_NAMES_FOLDER");
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(saveMessage(folder / "data.dm", "42"), "saved");
    EXPECT_EQ(saveMessage(folder / "via.pb", "18"), "saved");
    EXPECT_EQ(readMessage(folder / "data.dm"), "read 42");
    EXPECT_EQ(readMessage(folder / "via.pb"), "read 18");
    EXPECT_EQ(readMessage(folder / "private.txt"), "read secret");
}

// Two copies of the game that opened the same files: the first Exit wins,
// whether the save replaces the file or, for a file with a second name,
// writes it in place (where the file keeps its identity, and only what it
// holds tells that another copy saved).
TEST(WindowsSave, TheSecondOfTwoCopiesIsRefusedOnEitherRoute) {
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "replaced");
        const TempDir dir;
        dir.write("data.dm", "100");
        const std::filesystem::path file = dir.path() / "data.dm";
        if (inPlace) {
            ASSERT_NE(::CreateHardLinkW((dir.path() / "data.bak").c_str(), file.c_str(), nullptr),
                      0);
        }
        const file_access::FileIdentity first = openedAs(file);
        const file_access::FileIdentity second = openedAs(file);
        EXPECT_EQ(saveMessage(file, "101", first), "saved");
        EXPECT_EQ(saveMessage(file, "103", second), "File access denied");
        EXPECT_EQ(dir.read("data.dm"), "101");
    }
}

// Two copies of the game as two programs, pressing Exit together, round
// after round: one save stands whole, the other is refused, and the two
// files are never one copy's and the other's. A spins once (101/19), B
// three times (103/17).
TEST(WindowsSave, TwoCopiesPressingExitTogetherNeverLeaveAMixedPair) {
    constexpr int rounds = 12;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const TempDir dir;
        dir.write("data.dm", "100");
        dir.write("via.pb", "20");
        const std::wstring folder = L" \"" + dir.path().wstring() + L"\" ";
        OtherProgram a(L"\"" VOKARIN_GAME_COPY L"\"" + folder + L"101 19");
        OtherProgram b(L"\"" VOKARIN_GAME_COPY L"\"" + folder + L"103 17");
        ASSERT_EQ(a.firstLine(), "opened");
        ASSERT_EQ(b.firstLine(), "opened");
        a.say("exit");
        b.say("exit");
        const std::string byA = a.finish();
        const std::string byB = b.finish();
        const bool aWon = byA == "saved";
        EXPECT_NE(aWon, byB == "saved") << "A: " << byA << ", B: " << byB;
        EXPECT_EQ(aWon ? byB : byA, "File access denied");
        EXPECT_EQ(dir.read("data.dm") + "/" + dir.read("via.pb"), aWon ? "101/19" : "103/17");
    }
}

TEST(WindowsSave, FolderThatTakesNoNewFilesIsWrittenInPlace) {
    const std::filesystem::path folder = preparedFolder("VOKARIN_NO_NEW_FILES_FOLDER");
    ASSERT_FALSE(folder.empty());
    // The folder holds data.dm with "12345" and refuses every new name.
    EXPECT_EQ(saveMessage(folder / "new.pb", "1"), "File access denied");
    EXPECT_EQ(saveMessage(folder / "data.dm", "42"), "saved");
    EXPECT_EQ(readMessage(folder / "data.dm"), "read 42");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST(WindowsSave, FullDiskGivesDiskFullAndKeepsTheOldText) {
    const std::filesystem::path drive = preparedFolder("VOKARIN_FULL_DRIVE");
    ASSERT_FALSE(drive.empty());
    // The drive holds data.dm with "41" and is otherwise full.
    const std::string large(std::size_t{64} * 1024, '7');
    EXPECT_EQ(saveMessage(drive / "data.dm", large), "Disk full");
    EXPECT_EQ(readMessage(drive / "data.dm"), "read 41");
}

} // namespace
} // namespace vokarin
