// The files a save makes and the names it opens, seen through its real
// system calls: every file it makes starts readable and writable by the
// player alone, also on a FUSE mount (bindfs), where the file system has no
// unnamed files; a name taken at the temporary name is never written into;
// a pipe swapped in for the file between the save's look and its open is
// never waited on.
#include "interposed_calls.h"
#include "support/bindfs_folder.h"
#include "support/child_process.h"
#include "support/counter_dirs.h"
#include "support/dir_snapshot.h"
#include "support/required_tool.h"
#include "support/seen_file.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vokarin {
namespace {

namespace fs = std::filesystem;
namespace calls = support::calls;
using support::CounterDirs;
using support::Snapshot;
using support::toText;

bool creates(const calls::Call& call) {
    return call.function == "open" &&
           ((call.flags & O_CREAT) != 0 || (call.flags & O_TMPFILE) == O_TMPFILE);
}

// The save's files as its opens made them: "<name> <mode>" for each open
// that creates, in order.
std::string creations(const std::vector<calls::Call>& made) {
    std::string text;
    char mode[8];
    for (const calls::Call& call : made) {
        if (creates(call)) {
            std::snprintf(mode, sizeof mode, "%04o", call.mode);
            text += fs::path(call.path).filename().string() + " " + mode + "\n";
        }
    }
    return text;
}

TEST(MadeFile, StartsPrivateOnAFuseMountAndThenTakesItsFinalBits) {
    // Under umask 000, where a file made 0666 would be open to anyone at
    // once: the takings file replaced, the odds counter file made anew.
    // bindfs has no unnamed files (O_TMPFILE), so both get a name at once.
    VOKARIN_REQUIRE_TOOL("bindfs", "bindfs");
    CounterDirs dirs;
    dirs.put("play/data.dm", "42", 0640);
    const support::TempDir mountPoint;
    fs::permissions(mountPoint.path(), fs::perms(0755));
    const support::BindfsFolder fuse(dirs.play, mountPoint.path() / "play", "");
    if (!fuse.mounted()) {
        GTEST_SKIP() << "a FUSE mount is the case: " << support::BindfsFolder::why();
    }
    const CounterFiles files = CounterFiles::in(fuse.folder());
    Snapshot expected = dirs.state();
    expected["play/data.dm"] = CounterDirs::withBytes(expected["play/data.dm"], "43");
    expected["play/via.pb"] = CounterDirs::withBytes(expected["play/data.dm"], "0");
    expected["play/via.pb"].replace(5, 4, "0666");
    const std::string outcome = support::asNobody(dirs.base.path(), [&] {
        ::umask(0);
        const MachineState::Opened opened = support::openedNow(files);
        calls::record();
        std::string result = support::saving(files, opened);
        const std::vector<calls::Call> made = calls::stop();
        return result + "\n" + creations(made);
    });
    const std::string made = outcome.substr(outcome.find('\n') + 1);
    std::cout << "[ made on bindfs ] " << made;
    ASSERT_EQ(outcome.substr(0, outcome.find('\n')), "saved") << outcome;
    EXPECT_GE(std::count(made.begin(), made.end(), '\n'), 2) << made;
    for (std::size_t at = 0; at < made.size(); at = made.find('\n', at) + 1) {
        const std::string line = made.substr(at, made.find('\n', at) - at);
        EXPECT_TRUE(line.ends_with(" 0600")) << line;
    }
    EXPECT_EQ(toText(dirs.state()), toText(expected));
}

// A save where the file system has no unnamed files, with names already at
// the temporary names: another file's second name, a plain file.
TEST(TemporaryName, TakenWhereUnnamedFilesAreRefusedIsNeverWrittenInto) {
    struct Row {
        const char* folder;
        bool othersFile; // the names at the temporary names another user's
    };
    for (const Row& row : {Row{"play", false}, Row{"shared", true}}) {
        SCOPED_TRACE(row.folder);
        if (row.othersFile && ::geteuid() != 0) {
            GTEST_SKIP() << "needs root, to own a file as another user";
        }
        CounterDirs dirs;
        fs::create_directory(dirs.base.path() / "shared");
        fs::permissions(dirs.base.path() / "shared", fs::perms(01777));
        const std::string folder = row.folder;
        dirs.put(folder + "/data.dm", "42");
        dirs.put(folder + "/via.pb", "87");
        dirs.put(folder + "/notes.txt", "one\ntwo\n", 0600);
        fs::create_hard_link(dirs.base.path() / folder / "notes.txt",
                             dirs.base.path() / folder / ".data.dm.tmp");
        dirs.put(folder + "/.via.pb.tmp", "planted");
        if (row.othersFile) {
            for (const char* name : {"/notes.txt", "/.via.pb.tmp"}) {
                ASSERT_EQ(::lchown((dirs.base.path() / (folder + name)).c_str(), 1, 1), 0);
            }
        }
        Snapshot expected = dirs.state();
        expected[folder + "/data.dm"] = CounterDirs::withBytes(expected[folder + "/data.dm"], "43");
        expected[folder + "/via.pb"] = CounterDirs::withBytes(expected[folder + "/via.pb"], "0");
        if (!row.othersFile) {
            // The player's own leftovers are cleared away, as names only.
            expected.erase(folder + "/.data.dm.tmp");
            expected.erase(folder + "/.via.pb.tmp");
        }
        const CounterFiles files = CounterFiles::in(dirs.base.path() / folder);
        const std::string outcome = support::asNobody(dirs.base.path(), [&] {
            calls::refuseUnnamedFiles(true);
            std::string result = support::saving(files);
            calls::refuseUnnamedFiles(false);
            return result;
        });
        EXPECT_EQ(outcome, "saved");
        EXPECT_EQ(toText(dirs.state()), toText(expected));
    }
}

TEST(SwappedName, PipePutInTheFilesPlaceAfterTheLookIsNeverWaitedOn) {
    CounterDirs dirs;
    dirs.putBoth();
    const fs::path bankFile = dirs.play / "data.dm";
    const std::string outcome = support::inChild([&] {
        ::alarm(30); // a save that waits on the pipe ends as a failure
        const MachineState::Opened opened = support::openedNow(dirs.files);
        calls::beforeOpening("data.dm", [&bankFile] {
            fs::remove(bankFile);
            ::mkfifo(bankFile.c_str(), 0644);
        });
        return support::saving(dirs.files, opened);
    });
    EXPECT_EQ(outcome, "File access denied");
    EXPECT_EQ(fs::status(bankFile).type(), fs::file_type::fifo);
    EXPECT_EQ(dirs.base.read("play/via.pb"), "87");
}

} // namespace
} // namespace vokarin
