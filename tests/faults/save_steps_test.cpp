// A save seen through its real system calls: killed before each one in
// turn, with one of them failing, and in the order it makes them. The
// takings go from "-10" to "-8" (a file that shrinks) and the odds counter
// from "20" to "19", on each of the three ways a save can go: an unnamed new
// file, a new file under its temporary name (where the filesystem has no
// unnamed files), and in place (a file with a second name).
#include "game/counter_file.h"
#include "interposed_calls.h"
#include "support/child_process.h"
#include "support/counter_dirs.h"
#include "support/dir_snapshot.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vokarin {
namespace {

namespace calls = support::calls;
using support::CounterDirs;
using support::inChild;
using support::saving;
using support::Snapshot;
using support::toText;

enum class Route { unnamed, named, inPlace };

std::string routeName(const ::testing::TestParamInfo<Route>& info) {
    switch (info.param) {
    case Route::unnamed:
        return "UnnamedNewFile";
    case Route::named:
        return "NamedNewFile";
    case Route::inPlace:
        return "InPlace";
    }
    return "Unknown";
}

const char* const oldTakings = "-10";
const char* const newBankText = "-8";
const char* const oldOdds = "20";
const char* const newOdds = "19";

// Both counter files as they were before the save; in place, each has a
// second name, which keeps it from being replaced.
void arrange(const CounterDirs& dirs, Route route) {
    dirs.put("play/data.dm", oldTakings);
    dirs.put("play/via.pb", oldOdds);
    if (route == Route::inPlace) {
        std::filesystem::create_hard_link(dirs.play / "data.dm", dirs.play / "data.bak");
        std::filesystem::create_hard_link(dirs.play / "via.pb", dirs.play / "via.bak");
    }
}

// The directory after a save that ended well.
Snapshot savedState(Snapshot state) {
    for (const auto& [name, bytes] : {std::pair{"play/data.dm", newBankText},
                                      {"play/data.bak", newBankText},
                                      {"play/via.pb", newOdds},
                                      {"play/via.bak", newOdds}}) {
        if (state.contains(name)) {
            state[name] = CounterDirs::withBytes(state[name], bytes);
        }
    }
    return state;
}

// The save with the usual new texts, by the route asked for.
std::string saveIn(const CounterDirs& dirs, Route route) {
    calls::refuseUnnamedFiles(route == Route::named);
    std::string outcome = saving(dirs.files, newBankText, newOdds);
    calls::refuseUnnamedFiles(false);
    return outcome;
}

// The bytes of every entry but the temporary names, which only the check
// for leftovers looks at.
std::string entry(const Snapshot& state, const std::string& name) {
    const auto found = state.find(name);
    return found == state.end() ? "(missing)" : found->second;
}

class SaveKilled : public ::testing::TestWithParam<Route> {};

TEST_P(SaveKilled, BeforeAnyCallLeavesEachFileOldOrNewAndTheNextSaveClearsUp) {
    bool finished = false;
    int leftBehind = 0;
    for (int step = 0; !finished; ++step) {
        SCOPED_TRACE("killed before call " + std::to_string(step));
        CounterDirs dirs;
        arrange(dirs, GetParam());
        const Snapshot before = dirs.state();
        const Snapshot after = savedState(before);

        const std::string outcome = inChild([&] {
            calls::killBeforeCall(step);
            std::string result = saveIn(dirs, GetParam());
            calls::killBeforeCall(-1);
            return result;
        });
        finished = outcome.rfind("child: killed by signal 9", 0) != 0;
        if (finished) {
            EXPECT_EQ(outcome, "saved");
            EXPECT_GT(step, 8) << "a save makes more calls than that";
        }

        const Snapshot killed = dirs.state();
        for (const std::string name : {"play/data.dm", "play/via.pb"}) {
            const std::string line = readCounterFile(dirs.base.path() / name);
            const std::string oldLine = name == "play/data.dm" ? oldTakings : oldOdds;
            const std::string newLine = name == "play/data.dm" ? newBankText : newOdds;
            EXPECT_TRUE(line == oldLine || line == newLine) << name << " reads '" << line << "'";
            if (GetParam() != Route::inPlace) {
                // A replacement is whole: every byte, mode and owner is the
                // old file's or the new one's.
                EXPECT_TRUE(entry(killed, name) == entry(before, name) ||
                            entry(killed, name) == entry(after, name))
                    << name << ": " << entry(killed, name);
            }
        }
        for (const auto& [name, description] : killed) {
            const bool counterFile = before.contains(name);
            const bool temporary = name == "play/.data.dm.tmp" || name == "play/.via.pb.tmp";
            EXPECT_TRUE(counterFile || temporary) << "unexpected " << name << ": " << description;
            leftBehind += temporary ? 1 : 0;
        }

        // The next save ends well and leaves nothing behind.
        EXPECT_EQ(inChild([&] { return saveIn(dirs, GetParam()); }), "saved");
        EXPECT_EQ(toText(dirs.state()), toText(after));
    }
    // Some kills come between the temporary name and the rename: the next
    // save above has cleared up after them.
    if (GetParam() != Route::inPlace) {
        EXPECT_GT(leftBehind, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(CounterFiles, SaveKilled,
                         ::testing::Values(Route::unnamed, Route::named, Route::inPlace),
                         routeName);

// Which of the save's calls made what, for a route.
std::vector<calls::Call> callsOfASave(Route route) {
    CounterDirs dirs;
    arrange(dirs, route);
    calls::record();
    const std::string outcome = saveIn(dirs, route);
    std::vector<calls::Call> made = calls::stop();
    EXPECT_EQ(outcome, "saved");
    return made;
}

std::string describe(const std::vector<calls::Call>& made) {
    std::string text;
    for (const calls::Call& call : made) {
        text += call.function + "(" + std::to_string(call.fd) + (call.directory ? " dir" : "") +
                (call.written ? " written" : "") + (call.path.empty() ? "" : " " + call.path) +
                ") ";
    }
    return text;
}

class SaveOrder : public ::testing::TestWithParam<Route> {};

// Every descriptor the save wrote through is flushed after its last write
// (or truncation) and before it is closed, and before any rename.
// NOLINTNEXTLINE(readability-function-cognitive-complexity): one pass over the calls.
TEST_P(SaveOrder, FlushesEveryWrittenFileBeforeItIsClosedOrRenamed) {
    const std::vector<calls::Call> made = callsOfASave(GetParam());
    int flushedFiles = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (made[i].function != "close" || !made[i].written) {
            continue;
        }
        // Back from the close to the last change of the same descriptor.
        bool flushed = false;
        for (std::size_t j = i; j-- > 0;) {
            if (made[j].fd != made[i].fd) {
                continue;
            }
            if (made[j].function == "fsync" || made[j].function == "fdatasync") {
                flushed = true;
            }
            if (made[j].function == "write" || made[j].function == "ftruncate") {
                break;
            }
        }
        EXPECT_TRUE(flushed) << "descriptor " << made[i].fd
                             << " closed unflushed: " << describe(made);
        ++flushedFiles;
    }
    EXPECT_EQ(flushedFiles, 2) << describe(made);

    for (std::size_t i = 0; i < made.size(); ++i) {
        if (made[i].function != "rename") {
            continue;
        }
        // Nothing written remains unflushed when the name changes hands.
        for (std::size_t j = 0; j < i; ++j) {
            if (made[j].function == "write") {
                bool flushedSince = false;
                for (std::size_t k = j + 1; k < i; ++k) {
                    flushedSince |= made[k].function == "fsync" && made[k].fd == made[j].fd;
                }
                EXPECT_TRUE(flushedSince) << "renamed before flushing: " << describe(made);
            }
        }
    }
}

// A rename lasts only once its directory is flushed: each one is followed by
// a flush of a directory before the save goes on to the next file.
TEST_P(SaveOrder, FlushesTheDirectoryAfterEveryRename) {
    const std::vector<calls::Call> made = callsOfASave(GetParam());
    int renames = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        if (made[i].function != "rename") {
            continue;
        }
        ++renames;
        bool flushed = false;
        for (std::size_t j = i + 1; j < made.size() && made[j].function != "rename"; ++j) {
            flushed |= made[j].function == "fsync" && made[j].directory;
        }
        EXPECT_TRUE(flushed) << "rename of " << made[i].path
                             << " never flushed: " << describe(made);
    }
    EXPECT_EQ(renames, GetParam() == Route::inPlace ? 0 : 2) << describe(made);
}

INSTANTIATE_TEST_SUITE_P(CounterFiles, SaveOrder,
                         ::testing::Values(Route::unnamed, Route::named, Route::inPlace),
                         routeName);

struct CallFault {
    const char* name;
    Route route;
    const char* function;
    calls::Target target;
    // How the directory must look afterwards: untouched, or the takings
    // already saved (the failure came after their new bytes were in place).
    enum class BankFile { old, saved, firstLineSaved } bankFile;
};

void PrintTo(const CallFault& c, std::ostream* os) {
    *os << c.name;
}

class SaveCallFails : public ::testing::TestWithParam<CallFault> {};

TEST_P(SaveCallFails, ReportsTheErrorAndLeavesTheFilesWholeWithNothingBehind) {
    const CallFault& fault = GetParam();
    CounterDirs dirs;
    arrange(dirs, fault.route);
    const Snapshot before = dirs.state();
    const std::string outcome = inChild([&] {
        calls::failNext(fault.function, fault.target, EIO);
        return saveIn(dirs, fault.route);
    });
    EXPECT_EQ(outcome, "I/O error " + std::to_string(EIO));

    Snapshot expected = before;
    if (fault.bankFile == CallFault::BankFile::saved) {
        const Snapshot saved = savedState(before);
        for (const char* name : {"play/data.dm", "play/data.bak"}) {
            if (saved.contains(name)) {
                expected[name] = saved.at(name);
            }
        }
    }
    if (fault.bankFile == CallFault::BankFile::firstLineSaved) {
        // Cut short before the truncation: the new text and a line feed.
        expected["play/data.dm"] = CounterDirs::withBytes(before.at("play/data.dm"), "-8\n");
        expected["play/data.bak"] = expected["play/data.dm"];
        EXPECT_EQ(readCounterFile(dirs.play / "data.dm"), newBankText);
    }
    EXPECT_EQ(toText(dirs.state()), toText(expected));
}

using Target = calls::Target;
using BankFile = CallFault::BankFile;

INSTANTIATE_TEST_SUITE_P(
    CounterFiles, SaveCallFails,
    ::testing::Values(
        CallFault{"FlushOfTheUnnamedFile", Route::unnamed, "fsync", Target::writtenFile,
                  BankFile::old},
        CallFault{"CloseOfTheUnnamedFile", Route::unnamed, "close", Target::writtenFile,
                  BankFile::old},
        CallFault{"FlushOfTheNamedFile", Route::named, "fsync", Target::writtenFile, BankFile::old},
        CallFault{"CloseOfTheNamedFile", Route::named, "close", Target::writtenFile, BankFile::old},
        CallFault{"FlushOfTheDirectory", Route::unnamed, "fsync", Target::directory,
                  BankFile::saved},
        CallFault{"CloseOfTheDirectory", Route::unnamed, "close", Target::directory,
                  BankFile::saved},
        CallFault{"TruncationInPlace", Route::inPlace, "ftruncate", Target::writtenFile,
                  BankFile::firstLineSaved},
        CallFault{"FlushInPlace", Route::inPlace, "fsync", Target::writtenFile, BankFile::saved},
        CallFault{"CloseInPlace", Route::inPlace, "close", Target::writtenFile, BankFile::saved}),
    [](const ::testing::TestParamInfo<CallFault>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vokarin
