// What a save meets around the file, produced for real: a lock another
// process holds, names taken where the replacement goes, an access-control
// list. Each case checks the whole tree around the game.
#include "game/file_access.h"
#include "support/child_process.h"
#include "support/counter_dirs.h"
#include "support/dir_snapshot.h"
#include "support/required_tool.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace vokarin {
namespace {

namespace fs = std::filesystem;
using support::asNobody;
using support::CounterDirs;
using support::saving;
using support::Snapshot;
using support::toText;

// Another process holding a lock on the file (as a reader or a backup tool
// would) until release() or the end of the test.
class LockHolder {
public:
    LockHolder(const fs::path& file, int operation) {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(release_) != 0) {
            throw std::runtime_error("no pipes");
        }
        child_ = ::fork();
        if (child_ == 0) {
            const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
            const char held = fd >= 0 && ::flock(fd, operation) == 0 ? 'y' : 'n';
            [[maybe_unused]] const ssize_t sent = ::write(ready[1], &held, 1);
            char ignored = 0;
            ::close(release_[1]);
            [[maybe_unused]] const ssize_t got = ::read(release_[0], &ignored, 1);
            ::_exit(0);
        }
        char held = 'n';
        held_ = ::read(ready[0], &held, 1) == 1 && held == 'y';
        ::close(ready[0]);
        ::close(ready[1]);
        ::close(release_[0]);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    ~LockHolder() { release(); }

    [[nodiscard]] bool held() const { return held_; }

    void release() {
        if (child_ > 0) {
            ::close(release_[1]);
            ::waitpid(child_, nullptr, 0);
            child_ = -1;
        }
    }

private:
    pid_t child_ = -1;
    int release_[2] = {-1, -1};
    bool held_ = false;
};

TEST(LockedCounterFile, HeldByAnotherProcessFailsTheSaveWithoutHangingAndThenSavesOnceFree) {
    for (const int operation : {LOCK_SH, LOCK_EX}) {
        SCOPED_TRACE(operation == LOCK_SH ? "shared lock" : "exclusive lock");
        CounterDirs dirs;
        dirs.putBoth();
        const Snapshot before = dirs.state();
        LockHolder holder(dirs.play / "data.dm", operation);
        ASSERT_TRUE(holder.held());

        int waits = 0;
        file_access::setLockWaitHook([&waits] { ++waits; });
        // In a child with its alarm: a save that waits for the lock for ever
        // ends as a failure.
        const std::string outcome = support::inChild([&] {
            const std::string message = saving(dirs.files);
            return message + " after " + (waits > 0 ? "repaints" : "no repaint");
        });
        file_access::setLockWaitHook({});
        EXPECT_EQ(outcome, "I/O error " + std::to_string(EWOULDBLOCK) + " after repaints");
        EXPECT_EQ(toText(dirs.state()), toText(before));

        holder.release();
        Snapshot saved = before;
        CounterDirs::markBothSaved(saved);
        EXPECT_EQ(saving(dirs.files), "saved");
        EXPECT_EQ(toText(dirs.state()), toText(saved));
    }
}

// Another copy of the game saves while this one waits for the lock, which a
// reader holds: by a replacement, or in place. The hook the save calls while
// it waits makes the change and lets the reader go, so the order is fixed
// and no timing counts. The first save stands.
TEST(LockedCounterFile, ChangedByAnotherCopyWhileTheSaveWaitedIsRefused) {
    struct Row {
        const char* how;
        std::function<void(const fs::path&)> change;
    };
    const Row rows[] = {
        {"replaced",
         [](const fs::path& file) {
             const fs::path made = file.parent_path() / "other-copy";
             std::ofstream(made) << "77";
             fs::rename(made, file);
         }},
        {"rewritten in place",
         [](const fs::path& file) { std::ofstream(file, std::ios::in | std::ios::out) << "77"; }},
        {"rewritten in place with the same text",
         [](const fs::path& file) { std::ofstream(file, std::ios::in | std::ios::out) << "42"; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        CounterDirs dirs;
        dirs.putBoth();
        const fs::path bankFile = dirs.play / "data.dm";
        const MachineState::Opened opened = support::openedNow(dirs.files);
        LockHolder holder(bankFile, LOCK_SH);
        ASSERT_TRUE(holder.held());
        int waits = 0;
        file_access::setLockWaitHook([&] {
            if (waits++ == 0) {
                // Within the clock's own step of the opening, a rewrite of
                // the same text would leave the last write time as it was.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                row.change(bankFile);
                holder.release();
            }
        });
        const std::string outcome = saving(dirs.files, opened);
        file_access::setLockWaitHook({});
        EXPECT_EQ(outcome, "File access denied");
        EXPECT_GT(waits, 0) << "the save never waited for the lock";
        const std::string held = dirs.base.read("play/data.dm");
        EXPECT_EQ(held, std::string(row.how).ends_with("same text") ? "42" : "77");
        EXPECT_EQ(dirs.base.read("play/via.pb"), "87") << "the second file of a refused save";
    }
}

TEST(TemporaryName, TakenByADirectoryNeverBlocksTheSave) {
    CounterDirs dirs;
    dirs.putBoth();
    fs::create_directory(dirs.play / ".data.dm.tmp");
    fs::create_directory(dirs.play / ".via.pb.tmp");
    fs::create_directory(dirs.play / ".via.pb.tmp" / "inside");
    Snapshot expected = dirs.state();
    CounterDirs::markBothSaved(expected);
    EXPECT_EQ(asNobody(dirs.base.path(), [&] { return saving(dirs.files); }), "saved");
    EXPECT_EQ(toText(dirs.state()), toText(expected));
}

TEST(TemporaryName, TakenByAnotherUsersFileInASharedFolderNeverBlocksTheSave) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to own a file as another user";
    }
    CounterDirs dirs;
    fs::create_directory(dirs.base.path() / "shared");
    fs::permissions(dirs.base.path() / "shared", fs::perms(01777));
    dirs.put("shared/data.dm", "42");
    dirs.put("shared/via.pb", "87");
    dirs.put("shared/.data.dm.tmp", "");
    ASSERT_EQ(::lchown((dirs.base.path() / "shared/.data.dm.tmp").c_str(), 1, 1), 0);
    Snapshot expected = dirs.state();
    expected["shared/data.dm"] = CounterDirs::withBytes(expected["shared/data.dm"], "43");
    expected["shared/via.pb"] = CounterDirs::withBytes(expected["shared/via.pb"], "0");
    const CounterFiles files = CounterFiles::in(dirs.base.path() / "shared");
    EXPECT_EQ(asNobody(dirs.base.path(), [&] { return saving(files); }), "saved");
    EXPECT_EQ(toText(dirs.state()), toText(expected));
}

// The access-control list as getfacl prints it, or why it cannot.
std::string accessList(const fs::path& file) {
    const std::string command = "getfacl -cp '" + file.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return "(no getfacl)";
    }
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        text += buffer;
    }
    ::pclose(pipe);
    return text;
}

TEST(AccessControlList, IsKeptExactlyAndWidensNothing) {
    VOKARIN_REQUIRE_TOOL("setfacl", "acl");
    VOKARIN_REQUIRE_TOOL("getfacl", "acl");
    // Shared with one other user only: the group may neither read nor write.
    CounterDirs dirs;
    dirs.putBoth(0600);
    const fs::path bankFile = dirs.play / "data.dm";
    const std::string command =
        "setfacl -m u:daemon:rw,g::---,m::rw '" + bankFile.string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string list = accessList(bankFile);
    ASSERT_NE(list.find("user:daemon:rw-"), std::string::npos) << list;
    Snapshot expected = dirs.state();
    CounterDirs::markBothSaved(expected);

    EXPECT_EQ(asNobody(dirs.base.path(), [&] { return saving(dirs.files); }), "saved");
    EXPECT_EQ(toText(dirs.state()), toText(expected));
    EXPECT_EQ(accessList(bankFile), list);
    EXPECT_EQ(accessList(dirs.play / "via.pb").find("daemon"), std::string::npos);
}

} // namespace
} // namespace vokarin
