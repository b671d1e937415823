// A folder whose file system refuses permission changes (a FAT stick mounted
// for one user and used by another): a FUSE bind mount with chmod denied
// where this machine lets the test mount one, else every fchmod failing with
// EPERM through the interposed calls. Either way the save must go through,
// in place, with every file's mode as it was.
#include "interposed_calls.h"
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

// A bindfs mount of `source` at `point` that refuses chmod, for as long as
// it lives; method() says how chmod is refused in the folder the counter
// files go in (folder()).
class ChmodRefusingFolder {
public:
    ChmodRefusingFolder(const fs::path& source, const fs::path& point) : point_(point) {
        fs::create_directories(point);
        const std::string command = "bindfs --chmod-deny '" + source.string() + "' '" +
                                    point.string() + "' >/dev/null 2>&1";
        mounted_ = std::system(command.c_str()) == 0;
        folder_ = mounted_ ? point : source;
        method_ = mounted_ ? "bindfs --chmod-deny"
                           : "injected EPERM (bindfs could not mount: " + why() + ")";
    }
    ChmodRefusingFolder(const ChmodRefusingFolder&) = delete;
    ChmodRefusingFolder& operator=(const ChmodRefusingFolder&) = delete;
    ~ChmodRefusingFolder() {
        if (mounted_) {
            const std::string command = "fusermount3 -u '" + point_.string() +
                                        "' 2>/dev/null || "
                                        "umount '" +
                                        point_.string() + "'";
            [[maybe_unused]] const int status = std::system(command.c_str());
        }
    }

    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] const fs::path& folder() const { return folder_; }
    [[nodiscard]] const std::string& method() const { return method_; }

private:
    static std::string why() {
        if (!fs::exists("/dev/fuse")) {
            return "no /dev/fuse";
        }
        return std::system("command -v bindfs >/dev/null") == 0 ? "mount refused" : "no bindfs";
    }

    fs::path point_;
    fs::path folder_;
    bool mounted_ = false;
    std::string method_;
};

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
    const ChmodRefusingFolder refusing(dirs.play, mountPoint.path() / "play");
    ::testing::Test::RecordProperty("chmod_refused", refusing.method());
    std::cout << "[ chmod refused] " << refusing.method() << std::endl;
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
