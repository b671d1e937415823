/*
 * Checks how one counter file is read and written, and how errno values become messages for the
 * player. Each file test makes a fresh temporary directory, puts raw bytes there, calls
 * readCounterFile or support::writeAfterOpening, and compares the text or the bytes left on disk.
 * Failures arrive as a thrown FileError, which fileFailure turns into a string so that reads and
 * writes can be compared in one table. The last test calls fileErrorMessage directly and touches
 * no file.
 */
#include "game/counter_file.h"
#include "game/file_error.h"
#include "support/case_name.h"
#include "support/seen_file.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vokarin {
namespace {

using support::TempDir;

// The raw bytes put on disk and the text the reader must make of them; content also supplies the
// case's name.
struct LineCase {
    std::string content;
    std::string firstLine;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << ::testing::PrintToString(c.content);
}

class FirstLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(FirstLine, IsTheTextBeforeTheFirstLineFeedWithoutCarriageReturns) {
    TempDir dir;
    dir.write("data.dm", GetParam().content);
    EXPECT_EQ(readCounterFile(dir.path() / "data.dm"), GetParam().firstLine);
}

// Carriage returns are dropped wherever they stand, so "\r1\r0\r7\r" gives 107. A line feed at the
// very start gives an empty text, not the 42 after it, and leading spaces stay. In the last case
// four single bytes come back as four Cyrillic letters, so the reader converts the encoding as
// well.
INSTANTIATE_TEST_SUITE_P(
    LineEndings, FirstLine,
    ::testing::Values(LineCase{"107", "107"}, LineCase{"107\n", "107"}, LineCase{"107\r\n", "107"},
                      LineCase{"107\r\n55\r\n", "107"}, LineCase{"\r1\r0\r7\r", "107"},
                      LineCase{"", ""}, LineCase{"\n42", ""}, LineCase{"\r\n42", ""},
                      LineCase{"  42\nrest", "  42"}, LineCase{"-5", "-5"},
                      LineCase{"12abc", "12abc"}, LineCase{"\xEF\xF1\xE8\xF5", "псих"}),
    [](const auto& info) { return support::spelledName(info.param.content); });

TEST(CounterFile, ReadsPastTheReadBuffer) {
    TempDir dir;
    const std::string longLine(200'000, '7');
    // The 8 after the line feed would show up in the result if the reader ran past the end of the
    // long line.
    dir.write("data.dm", longLine + "\n8");
    EXPECT_EQ(readCounterFile(dir.path() / "data.dm"), longLine);
}

TEST(CounterFile, WritesTheTextAloneAndReplacesWhatWasThere) {
    TempDir dir;
    dir.write("data.dm", "1234567890\nsecond line\n");
    // Three characters replace 23 bytes, so any tail of the old content left behind would fail the
    // comparison.
    support::writeAfterOpening(dir.path() / "data.dm", "-43");
    EXPECT_EQ(dir.read("data.dm"), "-43");

    // No via.pb exists yet in this directory, so this write has to create it.
    support::writeAfterOpening(dir.path() / "via.pb", "0");
    EXPECT_EQ(dir.read("via.pb"), "0");
}

TEST(CounterFile, EightBitTextSurvivesAReadAndWrite) {
    TempDir dir;
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
        // A line feed would end the text and a carriage return would be dropped, so neither can
        // survive the trip. The other 254 values must, the zero byte included.
        if (byte != '\n' && byte != '\r') {
            bytes += static_cast<char>(byte);
        }
    }
    dir.write("data.dm", bytes);
    const std::string text = readCounterFile(dir.path() / "data.dm");
    support::writeAfterOpening(dir.path() / "copy.dm", text);
    EXPECT_EQ(dir.read("copy.dm"), bytes);
}

// Runs body and returns the message of the FileError it throws.
template <typename Body> std::string fileFailure(Body body) {
    try {
        body();
    } catch (const FileError& error) {
        return error.what();
    }
    // Matches no expected message, so a call that wrongly succeeds shows up as a plain mismatch.
    // Exceptions of other types pass through.
    return "(no failure)";
}

// A Unix socket bound at path; its descriptor, or -1.
int boundSocket(const std::filesystem::path& path) {
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (sock < 0 || path.native().size() >= sizeof(address.sun_path)) {
        return -1;
    }
    // copy adds no terminator. The zeroed address supplies it, which is why a path that fills
    // sun_path is turned away above.
    path.native().copy(address.sun_path, sizeof(address.sun_path) - 1);
    if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(sock);
        return -1;
    }
    // The caller owns the descriptor and closes it.
    return sock;
}

// The read and the write of one file on their own, where the error comes
// from the path itself. A missing file, a directory in its place and no free
// descriptors are met through the opening and Exit (counter_faults_test).
TEST(CounterFileFaults, ReadAndWriteNameTheSystemsErrorAndNeverWriteWhatWasNotRead) {
    TempDir dir;
    dir.write("plain", "x");
    // /dev/full would take the write and fail it; the save never gets there.
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    // A Unix socket cannot be opened as a file: open() gives ENXIO.
    const std::filesystem::path socketPath = dir.path() / "socket";
    const int sock = boundSocket(socketPath);
    ASSERT_GE(sock, 0);

    struct Row {
        const char* what;
        std::filesystem::path path;
        std::string read;
        std::string write;
    };
    // Reading and writing may fail differently: the socket gives the ENXIO number when read but a
    // refusal when written. For the device, a write that reached it would end in ENOSPC, hence
    // "Disk full", so "File access denied" shows it was stopped earlier.
    const Row rows[] = {
        {"a path through a plain file", dir.path() / "plain" / "data.dm", "Invalid filename",
         "Invalid filename"},
        {"a device", "/dev/full", "File access denied", "File access denied"},
        {"a socket", socketPath, "I/O error " + std::to_string(ENXIO), "File access denied"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(fileFailure([&] { readCounterFile(row.path); }), row.read) << row.what;
        EXPECT_EQ(fileFailure([&] { support::writeAfterOpening(row.path, "1"); }), row.write)
            << row.what;
    }
    ::close(sock);
}

struct MessageCase {
    int errorNumber;
    std::string message;
};

TEST(FileErrorMessage, MapsSystemErrorsOntoThePlayersMessages) {
    // EIO and EBUSY have no wording of their own and fall back to "I/O error" with the number,
    // built here from the macro so that no platform's value is fixed in the test.
    const MessageCase cases[] = {
        {ENOENT, "File not found"},
        {ENOTDIR, "Invalid filename"},
        {ELOOP, "Invalid filename"},
        {ETXTBSY, "File access denied"},
        {EDQUOT, "Disk full"},
        {EFBIG, "Disk full"},
        {ENAMETOOLONG, "Invalid filename"},
        {EMFILE, "Too many open files"},
        {ENFILE, "Too many open files"},
        {EACCES, "File access denied"},
        {EPERM, "File access denied"},
        {EROFS, "File access denied"},
        {EISDIR, "File access denied"},
        {ENOSPC, "Disk full"},
        {EIO, "I/O error " + std::to_string(EIO)},
        {EBUSY, "I/O error " + std::to_string(EBUSY)},
    };
    for (const MessageCase& c : cases) {
        EXPECT_EQ(fileErrorMessage(c.errorNumber), c.message) << "errno " << c.errorNumber;
    }
}

} // namespace
} // namespace vokarin
