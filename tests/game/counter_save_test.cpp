// What a save keeps of the file it replaces, and how it treats files that
// cannot be replaced: several names for one file, a file the saver cannot
// give away, devices and pipes.
#include "game/counter_file.h"
#include "game/file_error.h"
#include "support/child_process.h"
#include "support/counter_dirs.h"
#include "support/dir_snapshot.h"
#include "support/seen_file.h"
#include "support/temp_dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace vokarin {
namespace {

namespace fs = std::filesystem;
using support::asNobody;
using support::CounterDirs;
using support::saving;
using support::Snapshot;
using support::TempDir;
using support::toText;

void expectBothSaved(const CounterDirs& dirs, Snapshot expected) {
    CounterDirs::markBothSaved(expected);
    EXPECT_EQ(toText(dirs.state()), toText(expected));
}

// Saves both files as nobody after an opening that saw them as they are now,
// expects every file as before with both saved, and tells whether the
// takings file kept its inode: written in place, not replaced.
bool savedInPlaceAsNobody(const CounterDirs& dirs) {
    struct stat original {};
    ::stat((dirs.play / "data.dm").c_str(), &original);
    const Snapshot before = dirs.state();
    EXPECT_EQ(asNobody(dirs.base.path(), [&] { return saving(dirs.files); }), "saved");
    expectBothSaved(dirs, before);
    struct stat after {};
    ::stat((dirs.play / "data.dm").c_str(), &after);
    return after.st_ino == original.st_ino;
}

TEST(SavedFile, KeepsItsOwnerAndPermissionBits) {
    // Run by the test process itself: as root the files are nobody's, so the
    // replacement must be handed back to their owner.
    CounterDirs dirs;
    dirs.put("play/data.dm", "42", 0640);
    dirs.put("play/via.pb", "-5", 0604);
    const Snapshot before = dirs.state();
    EXPECT_EQ(saving(dirs.files), "saved");
    expectBothSaved(dirs, before);
}

TEST(SavedFile, ThatCannotBeGivenBackIsWrittenInPlaceAndKeepsItsOwner) {
    // Writable by all but owned by the test's own user: nobody may write it
    // but could not hand a replacement back, so it is overwritten in place.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to own a file that nobody may write but not own";
    }
    CounterDirs dirs;
    for (const char* name : {"play/data.dm", "play/via.pb"}) {
        dirs.base.write(name, name == std::string("play/data.dm") ? "42" : "-5");
        dirs.chmod(name, 0666);
    }
    EXPECT_TRUE(savedInPlaceAsNobody(dirs)) << "replaced, not written in place";
}

TEST(SavedFile, WithSeveralNamesStaysOneFile) {
    CounterDirs dirs;
    dirs.putBoth();
    fs::create_hard_link(dirs.play / "data.dm", dirs.play / "data.bak");
    EXPECT_EQ(saving(dirs.files), "saved");
    EXPECT_EQ(dirs.base.read("play/data.bak"), "43");
    EXPECT_EQ(fs::hard_link_count(dirs.play / "data.dm"), 2U);
}

TEST(SavedFile, WithPermissionBitsOtherThanANewFilesIsStillReplacedWhole) {
    // Each replacement starts private (0600) and then takes the old bits: a
    // mode that differs from the new file's, or equals it, is no reason to
    // write in place.
    for (const unsigned mode : {0640U, 0600U, 0660U, 0604U}) {
        SCOPED_TRACE(mode);
        CounterDirs dirs;
        dirs.put("play/data.dm", "42", mode);
        dirs.put("play/via.pb", "87", mode);
        EXPECT_FALSE(savedInPlaceAsNobody(dirs)) << "written in place, not replaced";
    }
}

TEST(SavedFile, ReplacesAFileWholeInsteadOfOverwritingIt) {
    // A reader holding the old file open still sees all of the old text:
    // the new text went into a new file.
    CounterDirs dirs;
    dirs.put("play/data.dm", "1234567890");
    const int held = ::open((dirs.play / "data.dm").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    EXPECT_EQ(saving(dirs.files, "43"), "saved");
    char old[16] = {};
    EXPECT_EQ(::pread(held, old, sizeof old, 0), 10);
    EXPECT_STREQ(old, "1234567890");
    ::close(held);
    EXPECT_EQ(dirs.base.read("play/data.dm"), "43");
}

// Two copies of the game saving one file at the same moment, each after
// reading it afresh: a save whose file the other replaced meanwhile is
// refused, never written over the other's; the file always holds one of the
// two texts whole, and no temporary file is left behind.
TEST(SavedFile, SavesOfTwoProcessesAtOnceNeverTearTheFile) {
    TempDir dir;
    const fs::path file = dir.path() / "data.dm";
    support::writeAfterOpening(file, "1111");
    constexpr int saves = 400;
    auto saver = [&file](const char* text) {
        return [&file, text] {
            int saved = 0;
            for (int i = 0; i < saves; ++i) {
                try {
                    support::writeAfterOpening(file, text);
                    ++saved;
                } catch (const FileError& error) {
                    if (error.errorNumber() != EACCES) {
                        return std::string(error.what());
                    }
                }
            }
            return std::string(saved > 0 ? "done" : "never saved");
        };
    };
    std::string seen;
    // Each saver in a child of its own; this process reads meanwhile.
    support::ChildRun first(saver("1111"));
    support::ChildRun second(saver("22222222"));
    for (int i = 0; i < 2000; ++i) {
        const std::string line = readCounterFile(file);
        if (line != "1111" && line != "22222222") {
            seen = line;
            break;
        }
    }
    EXPECT_EQ(first.result(), "done");
    EXPECT_EQ(second.result(), "done");
    EXPECT_EQ(seen, "") << "a torn or empty file was read";
    const std::string last = readCounterFile(file);
    EXPECT_TRUE(last == "1111" || last == "22222222") << last;
    EXPECT_EQ(toText(support::snapshot(dir.path())).find(".tmp"), std::string::npos)
        << toText(support::snapshot(dir.path()));
}

TEST(SpecialFile, DevicesTheOpeningRefusedAreNeverWritten) {
    // /dev/full would fail the write; the save never opens it.
    EXPECT_EQ(saving(CounterFiles{"/dev/full", "/dev/null"}), "saved");
}

TEST(SpecialFile, PipeIsNeverWrittenNorWaitedOn) {
    CounterDirs dirs;
    dirs.put("play/via.pb", "-5");
    ASSERT_EQ(::mkfifo((dirs.play / "data.dm").c_str(), 0644), 0);
    const int reader = ::open((dirs.play / "data.dm").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    // In a child with an alarm, so that a save that blocks ends as a failure.
    EXPECT_EQ(support::inChild([&] {
                  ::alarm(30);
                  return saving(dirs.files, "-17");
              }),
              "saved");
    char text[8] = {};
    EXPECT_EQ(::read(reader, text, sizeof text), 0) << "the pipe got " << text;
    ::close(reader);
    EXPECT_EQ(fs::status(dirs.play / "data.dm").type(), fs::file_type::fifo);
    EXPECT_EQ(dirs.base.read("play/via.pb"), "0");
}

} // namespace
} // namespace vokarin
