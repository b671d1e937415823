// Faults of the counter files made to happen for real, at the opening (the
// reads) and at Exit (the writes). Each case checks the player's message and,
// through a snapshot of the whole directory, that no file lost a byte and
// nothing was left behind. Permission cases run as nobody, since root ignores
// permission bits.
#include "support/child_process.h"
#include "support/counter_dirs.h"
#include "support/dir_snapshot.h"
#include "support/full_disk.h"
#include "support/sanitizer.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace vokarin {
namespace {

namespace fs = std::filesystem;
using support::asNobody;
using support::CounterDirs;
using support::handToNobody;
using support::inChild;
using support::loaded;
using support::opening;
using support::saving;
using support::snapshot;
using support::Snapshot;
using support::toText;

// One row of either table below. Only the saving test calls changes; the opening test compares
// with the untouched snapshot, so an opening row that set it would have no effect.
struct FaultCase {
    // Becomes the last part of the test's name through caseName, so it must be letters, digits or
    // underscores and unique within its table. The same name may stand in both tables.
    const char* name;
    // Takes the directories by non-const reference because a case may also point dirs.files
    // somewhere else, as the saving case MissingDirectory does.
    std::function<void(CounterDirs&)> arrange;
    // The whole text the run must return. For an opening that is the message followed by the
    // takings and odds the player is left with; for a save it is "saved" or the message alone.
    std::string outcome;
    // How the directory must look afterwards, from how it looked before.
    std::function<void(const CounterDirs&, Snapshot&)> changes = [](const CounterDirs&, Snapshot&) {
    };
};

// Without this, GoogleTest would number the cases and a failure would not say which fault it was.
std::string caseName(const ::testing::TestParamInfo<FaultCase>& info) {
    return info.param.name;
}

// GoogleTest finds this by argument-dependent lookup when it describes a parameter. Otherwise it
// would dump the raw bytes of the struct, std::function members included.
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// Opening and saving have a fixture each, since a table instantiated on a fixture runs every
// TEST_P of that fixture.
class OpeningFault : public ::testing::TestWithParam<FaultCase> {};

// An opening only reads, so one snapshot serves as both the state before and the state expected
// afterwards, whatever the outcome.
TEST_P(OpeningFault, ReportsItAndLeavesEveryFileAsItWas) {
    CounterDirs dirs;
    GetParam().arrange(dirs);
    // Must come after arrange, or the files the case itself puts there would count as changes.
    const Snapshot before = dirs.state();
    EXPECT_EQ(asNobody(dirs.base.path(), [&] { return opening(dirs.files); }), GetParam().outcome);
    // Compared as text, so that a failure prints the two listings and shows which entry differs.
    EXPECT_EQ(toText(dirs.state()), toText(before));
}

INSTANTIATE_TEST_SUITE_P(
    CounterFiles, OpeningFault,
    ::testing::Values(
        FaultCase{"MissingTakingsFile", [](CounterDirs& d) { d.put("play/via.pb", "-5"); },
                  "File not found | takings '0' | odds 20"},
        FaultCase{"MissingOddsFile", [](CounterDirs& d) { d.put("play/data.dm", "42"); },
                  "File not found | takings '42' | odds 20"},
        FaultCase{"DirectoryForTakings",
                  [](CounterDirs& d) {
                      fs::create_directory(d.play / "data.dm");
                      d.put("play/via.pb", "-5");
                  },
                  "File access denied | takings '0' | odds 20"},
        FaultCase{"DirectoryForOdds",
                  [](CounterDirs& d) {
                      d.put("play/data.dm", "42");
                      fs::create_directory(d.play / "via.pb");
                  },
                  "File access denied | takings '42' | odds 20"},
        FaultCase{"ReadOnlyFiles", [](CounterDirs& d) { d.putBoth(0444); }, loaded},
        FaultCase{"UnreadableTakings",
                  [](CounterDirs& d) {
                      d.putBoth();
                      d.chmod("play/data.dm", 0200);
                  },
                  "File access denied | takings '0' | odds 87"},
        FaultCase{"UnreadableOdds",
                  [](CounterDirs& d) {
                      d.putBoth();
                      d.chmod("play/via.pb", 0);
                  },
                  "File access denied | takings '42' | odds 20"},
        FaultCase{"ReadOnlyDirectory",
                  [](CounterDirs& d) {
                      d.putBoth();
                      d.chmod("play", 0555);
                  },
                  loaded},
        FaultCase{"EmptyReadOnlyDirectory", [](CounterDirs& d) { d.chmod("play", 0555); },
                  "File not found | takings '0' | odds 20"},
        FaultCase{"UnsearchableDirectory",
                  [](CounterDirs& d) {
                      d.putBoth();
                      d.chmod("play", 0666);
                  },
                  "File access denied | takings '0' | odds 20"},
        FaultCase{"LinkedFiles",
                  [](CounterDirs& d) {
                      d.put("elsewhere/bank", "42");
                      d.put("elsewhere/odds", "87");
                      d.link("play/data.dm", "../elsewhere/bank");
                      d.link("play/via.pb", d.base.path() / "elsewhere/odds");
                  },
                  loaded},
        FaultCase{"DanglingLink",
                  [](CounterDirs& d) {
                      d.link("play/data.dm", "../elsewhere/gone");
                      d.put("play/via.pb", "-5");
                  },
                  "File not found | takings '0' | odds 20"},
        FaultCase{"LinkLoop",
                  [](CounterDirs& d) {
                      d.link("play/data.dm", "data.dm");
                      d.put("play/via.pb", "-5");
                  },
                  "Invalid filename | takings '0' | odds 20"},
        // Not regular files: refused at once, not waited on or read for ever.
        FaultCase{"PipeForTakings",
                  [](CounterDirs& d) {
                      d.fifo("play/data.dm");
                      d.put("play/via.pb", "-5");
                  },
                  "File access denied | takings '0' | odds 20"},
        FaultCase{"EndlessDeviceForOdds",
                  [](CounterDirs& d) {
                      d.put("play/data.dm", "42");
                      d.link("play/via.pb", "/dev/zero");
                  },
                  "File access denied | takings '42' | odds 20"}),
    caseName);

class SavingFault : public ::testing::TestWithParam<FaultCase> {};

// The expected state is the snapshot from before the save, edited by the case. A case without
// changes thereby demands that a failed save leaves the directory exactly as it was.
TEST_P(SavingFault, ReportsItAndChangesOnlyWhatWasSaved) {
    CounterDirs dirs;
    GetParam().arrange(dirs);
    Snapshot expected = dirs.state();
    // Runs before the save, so the entries it edits still describe the old files. Called
    // afterwards, it could take the result of the save as its own expectation.
    GetParam().changes(dirs, expected);
    EXPECT_EQ(asNobody(dirs.base.path(), [&] { return saving(dirs.files); }), GetParam().outcome);
    EXPECT_EQ(toText(dirs.state()), toText(expected));
}

// Saving writes takings 43 and odds mirror 0 over takings 42 and odds 87.
void bothSaved(const CounterDirs& /*unused*/, Snapshot& s) {
    CounterDirs::markBothSaved(s);
}

INSTANTIATE_TEST_SUITE_P(
    CounterFiles, SavingFault,
    ::testing::Values(
        FaultCase{"MissingFilesAreCreated", [](CounterDirs&) {}, "saved",
                  [](const CounterDirs& d, Snapshot& s) {
                      s["play/data.dm"] = d.newFile("43");
                      s["play/via.pb"] = d.newFile("0");
                  }},
        FaultCase{"MissingDirectory",
                  [](CounterDirs& d) { d.files = CounterFiles::in(d.play / "gone"); },
                  "File not found"},
        // What the opening could not read stays as it is; the other file
        // is still saved.
        FaultCase{"DirectoryForTakingsStays",
                  [](CounterDirs& d) {
                      fs::create_directory(d.play / "data.dm");
                      d.put("play/via.pb", "-5");
                  },
                  "saved",
                  [](const CounterDirs&, Snapshot& s) {
                      s["play/via.pb"] = CounterDirs::withBytes(s["play/via.pb"], "0");
                  }},
        FaultCase{"DirectoryForOddsStays",
                  [](CounterDirs& d) {
                      d.put("play/data.dm", "42");
                      fs::create_directory(d.play / "via.pb");
                  },
                  "saved",
                  [](const CounterDirs&, Snapshot& s) {
                      s["play/data.dm"] = CounterDirs::withBytes(s["play/data.dm"], "43");
                  }},
        FaultCase{"ReadOnlyTakingsInAWritableDirectory",
                  [](CounterDirs& d) {
                      d.putBoth();
                      d.chmod("play/data.dm", 0444);
                  },
                  "File access denied"},
        FaultCase{"ReadOnlyOddsAfterTakingsSaved",
                  [](CounterDirs& d) {
                      d.putBoth();
                      d.chmod("play/via.pb", 0444);
                  },
                  "File access denied",
                  [](const CounterDirs&, Snapshot& s) {
                      s["play/data.dm"] = CounterDirs::withBytes(s["play/data.dm"], "43");
                  }},
        FaultCase{"ReadOnlyDirectoryWithoutFiles", [](CounterDirs& d) { d.chmod("play", 0555); },
                  "File access denied"},
        FaultCase{"ReadOnlyDirectoryWithWritableFiles",
                  [](CounterDirs& d) {
                      d.putBoth(0640);
                      d.chmod("play", 0555);
                  },
                  "saved", bothSaved},
        FaultCase{"ReadOnlyDirectoryWithReadOnlyFiles",
                  [](CounterDirs& d) {
                      d.putBoth(0444);
                      d.chmod("play", 0555);
                  },
                  "File access denied"},
        // Neither file could be read at the opening: neither is written.
        FaultCase{"UnsearchableDirectoryIsLeftAsItIs",
                  [](CounterDirs& d) {
                      d.putBoth();
                      d.chmod("play", 0666);
                  },
                  "saved"},
        FaultCase{"LinksAreWrittenThrough",
                  [](CounterDirs& d) {
                      d.put("elsewhere/bank", "42", 0600);
                      d.put("elsewhere/odds", "-5", 0604);
                      d.link("play/data.dm", "../elsewhere/bank");
                      d.link("play/via.pb", d.base.path() / "elsewhere/odds");
                  },
                  "saved",
                  [](const CounterDirs&, Snapshot& s) {
                      s["elsewhere/bank"] = CounterDirs::withBytes(s["elsewhere/bank"], "43");
                      s["elsewhere/odds"] = CounterDirs::withBytes(s["elsewhere/odds"], "0");
                  }},
        FaultCase{"DanglingLinkCreatesWhatItNames",
                  [](CounterDirs& d) {
                      d.link("play/data.dm", "../elsewhere/bank");
                      d.put("play/via.pb", "-5");
                  },
                  "saved",
                  [](const CounterDirs& d, Snapshot& s) {
                      s["elsewhere/bank"] = d.newFile("43");
                      s["play/via.pb"] = CounterDirs::withBytes(s["play/via.pb"], "0");
                  }},
        FaultCase{"LinkLoopIsLeftAsItIs",
                  [](CounterDirs& d) {
                      d.link("play/data.dm", "data.dm");
                      d.put("play/via.pb", "-5");
                  },
                  "saved",
                  [](const CounterDirs&, Snapshot& s) {
                      s["play/via.pb"] = CounterDirs::withBytes(s["play/via.pb"], "0");
                  }},
        FaultCase{"LinkToAReadOnlyFile",
                  [](CounterDirs& d) {
                      d.put("elsewhere/bank", "42", 0444);
                      d.link("play/data.dm", "../elsewhere/bank");
                      d.put("play/via.pb", "-5");
                  },
                  "File access denied"},
        FaultCase{"LinkIntoAReadOnlyDirectory",
                  [](CounterDirs& d) {
                      d.put("locked/bank", "42");
                      d.chmod("locked", 0555);
                      d.link("play/data.dm", "../locked/bank");
                      d.put("play/via.pb", "-5");
                  },
                  "saved",
                  [](const CounterDirs&, Snapshot& s) {
                      s["locked/bank"] = CounterDirs::withBytes(s["locked/bank"], "43");
                      s["play/via.pb"] = CounterDirs::withBytes(s["play/via.pb"], "0");
                  }},
        FaultCase{"PipeStays",
                  [](CounterDirs& d) {
                      d.fifo("play/data.dm");
                      d.put("play/via.pb", "-5");
                  },
                  "saved",
                  [](const CounterDirs&, Snapshot& s) {
                      s["play/via.pb"] = CounterDirs::withBytes(s["play/via.pb"], "0");
                  }},
        FaultCase{"LinkToADeviceIsNotWrittenToIt",
                  [](CounterDirs& d) {
                      d.link("play/data.dm", "/dev/null");
                      d.put("play/via.pb", "-5");
                  },
                  "saved",
                  [](const CounterDirs&, Snapshot& s) {
                      s["play/via.pb"] = CounterDirs::withBytes(s["play/via.pb"], "0");
                  }}),
    caseName);

// The opening and the Exit after it, as the player meets them: each one's
// message, or "opened" / "saved".
std::string openingThenExit(const CounterDirs& dirs, const std::string& bankAtExit) {
    support::MachineRun run;
    const std::string opened = run.open(dirs.files);
    run.fields.bank = bankAtExit;
    return opened + " / " + run.exit(dirs.files);
}

TEST(UnreadCounterFile, IsNeverWrittenOverAndTheOtherFileIsStillSaved) {
    // Writable but unreadable for nobody: the opening learns nothing of its
    // five characters, so Exit writes no text over them, longer or shorter.
    for (const char* bank : {"0", "54321", "1234567"}) {
        SCOPED_TRACE(bank);
        CounterDirs dirs;
        dirs.put("play/data.dm", "12345", 0200);
        dirs.put("play/via.pb", "87");
        Snapshot expected = dirs.state();
        expected["play/via.pb"] = CounterDirs::withBytes(expected["play/via.pb"], "87");
        EXPECT_EQ(asNobody(dirs.base.path(),
                           [&dirs, text = bank] { return openingThenExit(dirs, text); }),
                  "File access denied / saved");
        EXPECT_EQ(toText(dirs.state()), toText(expected));
    }
}

// A takings file of `size` bytes with no line feed (sparse, so it takes no
// disk), opened and then left by Exit in a child whose address space may
// grow by only `room` more; its outcome, and whether the file kept its size.
std::string longLineUnderAMemoryLimit(off_t size, rlim_t room) {
    CounterDirs dirs;
    const fs::path bankFile = dirs.play / "data.dm";
    dirs.put("play/via.pb", "87");
    {
        const int fd = ::open(bankFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || ::ftruncate(fd, size) != 0) {
            return "cannot make the sparse file";
        }
        ::close(fd);
    }
    const std::string outcome = inChild([&]() -> std::string {
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        statm >> pages;
        const auto mapped =
            static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const rlimit limit{mapped + room, RLIM_INFINITY};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) {
            return "child: cannot limit the address space";
        }
        return openingThenExit(dirs, "0");
    });
    const bool kept = fs::file_size(bankFile) == static_cast<std::uintmax_t>(size);
    return outcome + (kept ? " | kept" : " | changed") + " | odds file '" +
           dirs.base.read("play/via.pb") + "'";
}

TEST(UnreadCounterFile, PastTheLineBoundOrTheMemoryThereIsFailsTheOpeningAndIsNeverWrittenOver) {
    if (support::underAddressSanitizer()) {
        GTEST_SKIP() << "the address sanitizer reserves more address space than a limit leaves";
    }
    // 8 GiB: refused at the bound, well within 256 MiB of room. Just within
    // the bound but with less room than it takes: out of memory.
    EXPECT_EQ(longLineUnderAMemoryLimit(off_t{8} << 30, rlim_t{256} << 20),
              "I/O error " + std::to_string(EFBIG) + " / saved | kept | odds file '87'");
    EXPECT_EQ(longLineUnderAMemoryLimit(off_t{60} << 20, rlim_t{24} << 20),
              "I/O error " + std::to_string(ENOMEM) + " / saved | kept | odds file '87'");
}

// The outcome of body run beside a full disk in play, as "<method>\n<what
// body returned>\n<whether play changed>", from a child of its own so that
// the mount and the limit go away with it.
std::string onAFullDisk(support::FullDisk::Kind kind, const CounterDirs& dirs,
                        const std::function<void()>& arrange,
                        const std::function<std::string()>& body, bool asNobodyToo = false) {
    return inChild([&]() -> std::string {
        support::FullDisk disk(dirs.play, kind);
        arrange();
        disk.fill();
        const Snapshot before = snapshot(dirs.play);
        if (asNobodyToo) {
            if (std::string problem = support::becomeUnprivileged(dirs.base.path());
                !problem.empty()) {
                return problem;
            }
        }
        const std::string outcome = body();
        const Snapshot after = snapshot(dirs.play);
        return disk.method() + "\n" + outcome + "\n" +
               (after == before ? "unchanged" : "was\n" + toText(before) + "is\n" + toText(after));
    });
}

// Splits off the method line and tells it to the test's report.
std::string recordMethod(const std::string& outcome) {
    // A text without a line feed, such as a problem reported by the child, is passed on whole and
    // so shows up in the comparison. Otherwise "m", "Disk full" and "unchanged" on three lines
    // record m and return the last two.
    const std::size_t lineEnd = outcome.find('\n');
    if (lineEnd == std::string::npos) {
        return outcome;
    }
    const std::string method = outcome.substr(0, lineEnd);
    ::testing::Test::RecordProperty("full_disk", method);
    std::cout << "[ full disk] " << method << std::endl;
    return outcome.substr(lineEnd + 1);
}

const std::string longBankText(10'000, '9');

// The Tmpfs cases stand for a real full filesystem. Where this machine lets
// no test mount one, they say why and skip: their SizeLimit twins already
// run the fallback, which must not pass a second time under the tmpfs name.
// Returns the reason (the method line) when a Tmpfs case found no tmpfs,
// empty otherwise.
std::string tmpfsRefused(support::FullDisk::Kind kind, const std::string& outcome) {
    if (kind != support::FullDisk::Kind::tmpfs || outcome.rfind("tmpfs", 0) == 0) {
        return {};
    }
    return outcome.substr(0, outcome.find('\n'));
}

// One step beside a full disk: the opening, or Exit saving a takings text
// too long for the room left, with the folder writable or (to nobody)
// read-only, so that the save goes in place.
struct FullDiskCase {
    const char* name;
    enum class Step { opening, save, saveInPlace } step;
    std::string outcome;
};

// A full tmpfs where this machine lets the test mount one, and the file size
// limit everywhere.
class FullDisk
    : public ::testing::TestWithParam<std::tuple<support::FullDisk::Kind, FullDiskCase>> {};

TEST_P(FullDisk, FailsASaveBeforeTouchingAByteAndLetsTheOpeningLoad) {
    // Named one by one: clang 14 cannot capture structured bindings.
    const support::FullDisk::Kind kind = std::get<0>(GetParam());
    const FullDiskCase& c = std::get<1>(GetParam());
    using Step = FullDiskCase::Step;
    CounterDirs dirs;
    const std::string outcome = onAFullDisk(
        kind, dirs,
        [&] {
            dirs.putBoth();
            if (c.step == Step::saveInPlace) {
                handToNobody(dirs.play);
            }
        },
        [&] {
            if (c.step == Step::opening) {
                return opening(dirs.files);
            }
            if (c.step == Step::saveInPlace) {
                dirs.chmod("play", 0555);
            }
            return saving(dirs.files, longBankText);
        },
        c.step == Step::saveInPlace);
    if (const std::string refused = tmpfsRefused(kind, outcome); !refused.empty()) {
        GTEST_SKIP() << refused;
    }
    EXPECT_EQ(recordMethod(outcome), c.outcome + "\nunchanged");
}

INSTANTIATE_TEST_SUITE_P(
    CounterFiles, FullDisk,
    ::testing::Combine(
        ::testing::Values(support::FullDisk::Kind::tmpfs, support::FullDisk::Kind::sizeLimit),
        ::testing::Values(FullDiskCase{"Save", FullDiskCase::Step::save, "Disk full"},
                          FullDiskCase{"InPlaceSave", FullDiskCase::Step::saveInPlace, "Disk full"},
                          FullDiskCase{"Opening", FullDiskCase::Step::opening, loaded})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param) == support::FullDisk::Kind::tmpfs
                               ? "Tmpfs"
                               : "SizeLimit") +
               std::get<1>(info.param).name;
    });

// No inode left for the temporary file (a tmpfs mounted with nr_inodes, as
// an inode quota would leave it), but room for the text: the files there
// are written in place, and so is every byte of the longer text.
TEST(NoFreeInode, SavesTheFilesThereInPlace) {
    CounterDirs dirs;
    struct stat original {};
    const std::string outcome = onAFullDisk(
        support::FullDisk::Kind::noInode, dirs,
        [&] {
            dirs.putBoth();
            handToNobody(dirs.play);
            ::stat((dirs.play / "data.dm").c_str(), &original);
        },
        [&] {
            const std::string result = saving(dirs.files, longBankText);
            struct stat now {};
            ::stat((dirs.play / "data.dm").c_str(), &now);
            return result + (now.st_ino == original.st_ino ? " in place" : " replaced") + "\n" +
                   (dirs.base.read("play/data.dm") == longBankText ? "the text" : "not the text") +
                   ", odds " + dirs.base.read("play/via.pb");
        },
        true);
    if (outcome.rfind("tmpfs", 0) != 0) {
        GTEST_SKIP() << outcome.substr(0, outcome.find('\n'));
    }
    const std::string told = recordMethod(outcome);
    EXPECT_EQ(told.substr(0, told.find("\nwas")), "saved in place\nthe text, odds 0");
}

// Runs body in a child that may open only `free` more descriptors, and
// reports what it returned and whether play changed.
std::string withFreeDescriptors(const CounterDirs& dirs, int free,
                                const std::function<std::string()>& body) {
    return inChild([&]() -> std::string {
        // One failing opening and save first, so that the undefined-behaviour
        // sanitizer has checked the error types while it can still open the
        // pipe it checks with.
        opening(CounterFiles::in(dirs.play / "gone"));
        // The save has an error path of its own, so it is made to fail as well as the opening.
        // Both use a directory that does not exist, which leaves play untouched.
        saving(CounterFiles::in(dirs.play / "gone"));

        // Listing and reading the files takes descriptors, so this has to happen before the limit
        // drops, and the second snapshot after it is restored.
        const Snapshot before = snapshot(dirs.play);
        // A descriptor must be numbered below the limit, so the limit goes
        // where exactly `free` unused numbers lie beneath it.
        int limitAt = 0;
        // Counts closed numbers from 0 upwards and stops at the one after the first `free` of
        // them. With 0, 1 and 2 open and free = 1, number 3 is counted and the loop stops at 4, so
        // 3 is the only number left to open. With free = 0 it stops at 3.
        for (int unused = 0;; ++limitAt) {
            if (::fcntl(limitAt, F_GETFD) < 0 && unused++ == free) {
                break;
            }
        }
        rlimit limit{};
        ::getrlimit(RLIMIT_NOFILE, &limit);
        const rlimit saved = limit;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without privileges.
        limit.rlim_cur = static_cast<rlim_t>(limitAt);
        if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            return "child: cannot lower the descriptor limit";
        }
        const std::string outcome = body();
        ::setrlimit(RLIMIT_NOFILE, &saved);
        return outcome + "\n" + (snapshot(dirs.play) == before ? "unchanged" : "changed");
    });
}

// How many descriptors each step needs: none free fails the opening and the
// save alike, of the files there or of new ones; one free holds the folder
// the name leads to and two its file too, but not its replacement, and the
// save must then fail whole rather than fall back to writing in place; three
// are enough to save.
TEST(TooManyOpenFiles, FailsAStepWithNothingChangedUntilTwoAreFree) {
    struct Row {
        const char* step;
        int free;
        std::string outcome;
        bool filesThere = true;
    };
    const Row rows[] = {
        {"opening", 0, "Too many open files | takings '0' | odds 20\nunchanged"},
        {"save", 0, "Too many open files\nunchanged"},
        {"save of new files", 0, "Too many open files\nunchanged", false},
        {"save", 1, "Too many open files\nunchanged"},
        {"save", 2, "Too many open files\nunchanged"},
        {"save", 3, "saved\nchanged"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.step) + " with " + std::to_string(row.free) + " free");
        CounterDirs dirs;
        if (row.filesThere) {
            dirs.putBoth();
        }
        const MachineState::Opened opened = support::openedNow(dirs.files);
        const bool isOpening = std::string_view(row.step) == "opening";
        EXPECT_EQ(withFreeDescriptors(
                      dirs, row.free,
                      [&] { return isOpening ? opening(dirs.files) : saving(dirs.files, opened); }),
                  row.outcome);
    }
}

} // namespace
} // namespace vokarin
