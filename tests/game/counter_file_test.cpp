#include "game/counter_file.h"
#include "game/file_error.h"
#include "support/case_name.h"
#include "support/child_process.h"
#include "support/seen_file.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vokarin {
namespace {

using support::TempDir;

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
    dir.write("data.dm", longLine + "\n8");
    EXPECT_EQ(readCounterFile(dir.path() / "data.dm"), longLine);
}

TEST(CounterFile, WritesTheTextAloneAndReplacesWhatWasThere) {
    TempDir dir;
    dir.write("data.dm", "1234567890\nsecond line\n");
    support::writeAfterOpening(dir.path() / "data.dm", "-43");
    EXPECT_EQ(dir.read("data.dm"), "-43");

    support::writeAfterOpening(dir.path() / "via.pb", "0");
    EXPECT_EQ(dir.read("via.pb"), "0");
}

TEST(CounterFile, EightBitTextSurvivesAReadAndWrite) {
    TempDir dir;
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte) {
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
    return "(no failure)";
}

TEST(CounterFileFaults, MissingFileIsNotFound) {
    TempDir dir;
    EXPECT_EQ(fileFailure([&] { readCounterFile(dir.path() / "data.dm"); }), "File not found");
    EXPECT_EQ(
        fileFailure([&] { support::writeAfterOpening(dir.path() / "gone" / "data.dm", "1"); }),
        "File not found");
}

TEST(CounterFileFaults, DirectoryInTheFilesPlaceIsAccessDenied) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "data.dm");
    EXPECT_EQ(fileFailure([&] { readCounterFile(dir.path() / "data.dm"); }), "File access denied");
    EXPECT_EQ(fileFailure([&] { support::writeAfterOpening(dir.path() / "data.dm", "1"); }),
              "File access denied");
}

TEST(CounterFileFaults, PathThroughAPlainFileIsAnInvalidFilename) {
    TempDir dir;
    dir.write("plain", "x");
    EXPECT_EQ(fileFailure([&] { readCounterFile(dir.path() / "plain" / "data.dm"); }),
              "Invalid filename");
    EXPECT_EQ(
        fileFailure([&] { support::writeAfterOpening(dir.path() / "plain" / "data.dm", "1"); }),
        "Invalid filename");
}

TEST(CounterFileFaults, DeviceTheOpeningRefusedIsNeverWritten) {
    // /dev/full would take the write and fail it; the save never gets there.
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    EXPECT_EQ(fileFailure([] { readCounterFile("/dev/full"); }), "File access denied");
    EXPECT_EQ(fileFailure([] { support::writeAfterOpening("/dev/full", "123"); }),
              "File access denied");
}

TEST(CounterFileFaults, OtherSystemErrorsCarryTheirNumber) {
    // A Unix socket cannot be opened as a file: open() gives ENXIO.
    TempDir dir;
    const std::filesystem::path socketPath = dir.path() / "data.dm";
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.native().size(), sizeof(address.sun_path));
    socketPath.native().copy(address.sun_path, sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    EXPECT_EQ(fileFailure([&] { readCounterFile(socketPath); }),
              "I/O error " + std::to_string(ENXIO));
    // What the opening could not read is never written over.
    EXPECT_EQ(fileFailure([&] { support::writeAfterOpening(socketPath, "1"); }),
              "File access denied");
    ::close(sock);
}

TEST(CounterFileFaults, NoFreeDescriptorsIsTooManyOpenFiles) {
    // The limit is lowered in a child so the test process keeps its own.
    TempDir dir;
    dir.write("data.dm", "5");
    const std::string outcome = support::inChild([&]() -> std::string {
        // One failure before the limit drops, so that the undefined-behaviour
        // sanitizer has checked the error type while it can still open the
        // pipe it checks with.
        fileFailure([&] { readCounterFile(dir.path() / "missing"); });
        file_access::FileIdentity nothingSeen;
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = 0;
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            return "child: cannot lower the descriptor limit";
        }
        return fileFailure([&] { readCounterFile(dir.path() / "data.dm"); }) + " / " +
               fileFailure([&] { writeCounterFile(dir.path() / "via.pb", "1", nothingSeen); });
    });
    EXPECT_EQ(outcome, "Too many open files / Too many open files");
}

struct MessageCase {
    int errorNumber;
    std::string message;
};

TEST(FileErrorMessage, MapsSystemErrorsOntoThePlayersMessages) {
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
