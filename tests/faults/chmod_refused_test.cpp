// A folder whose file system refuses permission changes (a FAT stick mounted
// for one user and used by another): a FUSE bind mount with chmod denied
// where this machine lets the test mount one, else every fchmod failing with
// EPERM through the interposed calls. Either way the save must go through,
// in place, with every file's mode as it was.
#include "interposed_calls.h"
#include "support/bindfs_folder.h"
#include "support/child_process.h"
#include "support/counter_dirs.h"
#include "support/dir_snapshot.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <sys/stat.h>

namespace vokarin {
namespace {

namespace fs = std::filesystem;
using support::CounterDirs;
using support::Snapshot;
using support::toText;

std::string modeOf(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return std::to_string(status.st_mode & 07777) + " inode " + std::to_string(status.st_ino);
}

TEST(ChmodRefusingFileSystem, SavesInPlaceKeepingEveryMode) {
    CounterDirs dirs;
    dirs.put("play/data.dm", "42", 0640);
    dirs.put("play/via.pb", "87", 0644);
    const support::TempDir mountPoint;
    const support::BindfsFolder refusing(dirs.play, mountPoint.path() / "play", "--chmod-deny");
    const std::string method =
        refusing.mounted()
            ? "bindfs --chmod-deny"
            : "injected EPERM (bindfs could not mount: " + support::BindfsFolder::why() + ")";
    ::testing::Test::RecordProperty("chmod_refused", method);
    std::cout << "[ chmod refused] " << method << std::endl;
    if (refusing.mounted()) {
        ASSERT_NE(::chmod((refusing.folder() / "data.dm").c_str(), 0644), 0)
            << "the mount lets chmod through";
    }
    const CounterFiles files = CounterFiles::in(refusing.folder());
    const std::string modesBefore = modeOf(files.bank) + " / " + modeOf(files.spread);
    Snapshot expected = dirs.state();
    CounterDirs::markBothSaved(expected);

    // New files start as 0600, so each save needs its mode changed.
    const std::string outcome = support::inChild([&] {
        ::umask(022);
        support::calls::refuseModeChanges(refusing.mounted() ? 0 : EPERM);
        std::string result = support::saving(files);
        support::calls::refuseModeChanges(0);
        return result;
    });
    EXPECT_EQ(outcome, "saved");
    EXPECT_EQ(modeOf(files.bank) + " / " + modeOf(files.spread), modesBefore);
    EXPECT_EQ(toText(dirs.state()), toText(expected));
}

} // namespace
} // namespace vokarin
