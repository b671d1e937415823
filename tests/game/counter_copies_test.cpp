// Two copies of the game in one folder, each in a process of its own and
// played as nobody: the first Exit wins, on every route a save can take, and
// the two files of one save are never half one copy's and half the other's.
// A spins once (takings 101, odds 19), B three times (103, 17).
#include "support/counter_dirs.h"
#include "support/dir_snapshot.h"
#include "support/game_copy.h"
#include "support/required_tool.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vokarin {
namespace {

namespace fs = std::filesystem;
using support::CounterDirs;
using support::GameCopy;
using support::Snapshot;
using support::toText;

// One way a save can be made to go, as a row for both tests. The arranging step must work on any
// fresh pair of files, because the second test runs it again in every round.
struct Route {
    const char* name;
    std::function<void(CounterDirs&)> arrange; // after takings 100 and odds 20 are there
    // True where the takings file must still have its old inode after a save, false where a new
    // file takes over the name.
    bool inPlace;
};

// googletest finds this by argument type and prints the row's name in its messages; without it, it
// would dump the struct's raw bytes.
void PrintTo(const Route& r, std::ostream* os) {
    *os << r.name;
}

// Throws when the command fails, since a file left without the extra entry would be saved by the
// ordinary route and the row would test nothing of its own.
void setfacl(const fs::path& file) {
    const std::string command = "setfacl -m u:daemon:rw '" + file.string() + "'";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("setfacl failed");
    }
}

const Route routes[] = {
    {"Replaced", [](CounterDirs&) {}, false},
    // The player may not give a new file this group, so the files stay.
    {"GroupThePlayerIsNotIn",
     [](CounterDirs& d) {
         for (const char* name : {"data.dm", "via.pb"}) {
             if (::lchown((d.play / name).c_str(), support::nobodyUser, 0) != 0) {
                 throw std::runtime_error("cannot give the file root's group");
             }
         }
     },
     true},
    {"SecondName",
     [](CounterDirs& d) {
         // Replacing data.dm by a rename would leave data.bak on the old inode with the old text,
         // so both names show the new takings only if the shared file is written in place.
         fs::create_hard_link(d.play / "data.dm", d.play / "data.bak");
         fs::create_hard_link(d.play / "via.pb", d.play / "via.bak");
     },
     true},
    {"FolderTakingNoNewFiles", [](CounterDirs& d) { d.chmod("play", 0555); }, true},
    {"AccessList",
     [](CounterDirs& d) {
         setfacl(d.play / "data.dm");
         setfacl(d.play / "via.pb");
     },
     true},
};

// The inode tells the routes apart: writing into a file keeps it, while renaming a new file over
// the name brings another.
ino_t inodeOf(const fs::path& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_ino;
}

// Both files' entries as a save of (bank, mirror) leaves them.
Snapshot savedBy(Snapshot state, const char* bank, const char* mirror) {
    for (const auto& [name, text] : {std::pair{"play/data.dm", bank},
                                     {"play/data.bak", bank},
                                     {"play/via.pb", mirror},
                                     {"play/via.bak", mirror}}) {
        // Only the row with second names has the .bak entries; without this check, indexing the
        // map would add them and the expected state would list files that don't exist.
        if (state.contains(name)) {
            state[name] = CounterDirs::withBytes(state[name], text);
        }
    }
    return state;
}

class TwoCopies : public ::testing::TestWithParam<Route> {
protected:
    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "needs root, to play as nobody beside files of other owners";
        }
        if (std::string_view(GetParam().name) == "AccessList") {
            VOKARIN_REQUIRE_TOOL("setfacl", "acl");
        }
        counters.put("play/data.dm", "100");
        counters.put("play/via.pb", "20");
        // Runs last because the links, owners and access lists need the two files to be there
        // already.
        GetParam().arrange(counters);
    }

    CounterDirs counters;
};

TEST_P(TwoCopies, TheSecondExitIsRefusedAndTheFirstSaveStandsWhole) {
    const Snapshot before = counters.state();
    const ino_t bank = inodeOf(counters.play / "data.dm");
    GameCopy a(counters.base.path(), counters.files, "101", "19");
    GameCopy b(counters.base.path(), counters.files, "103", "17");
    // Both copies must have opened the old counters before either saves; a second copy opened
    // later would start from 101 and 19 and have no conflict to be refused for.
    ASSERT_TRUE(a.waitOpened());
    ASSERT_TRUE(b.waitOpened());

    EXPECT_EQ(a.result(), "saved");
    EXPECT_EQ(b.result(), "File access denied");
    EXPECT_EQ(toText(counters.state()), toText(savedBy(before, "101", "19")));
    // Both sides are booleans: the row "Replaced" expects a changed inode, the other rows the same
    // one.
    EXPECT_EQ(inodeOf(counters.play / "data.dm") == bank, GetParam().inPlace)
        << "the save did not take the route it is meant to test";
}

TEST_P(TwoCopies, PressingExitTogetherNeverLeavesAMixedPair) {
    constexpr int rounds = 40;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Each round needs its own folder, as the winner of the round before has already changed
        // the counters there.
        CounterDirs dirs;
        dirs.put("play/data.dm", "100");
        dirs.put("play/via.pb", "20");
        GetParam().arrange(dirs);
        const Snapshot before = dirs.state();
        GameCopy a(dirs.base.path(), dirs.files, "101", "19");
        GameCopy b(dirs.base.path(), dirs.files, "103", "17");
        ASSERT_TRUE(a.waitOpened());
        ASSERT_TRUE(b.waitOpened());
        // Both exits are pressed before either result is read, so that the two saves can overlap;
        // reading one result in between would put them in sequence.
        a.pressExit();
        b.pressExit();
        const std::string byA = a.result();
        const std::string byB = b.result();
        const bool aWon = byA == "saved";
        // Exactly one copy may win: two saves or two refusals make the booleans equal and fail
        // here.
        EXPECT_NE(aWon, byB == "saved") << "A: " << byA << ", B: " << byB;
        EXPECT_EQ(aWon ? byB : byA, "File access denied");
        // If the second copy wins, only 103 with 17 passes; a mix such as 101 with 17 matches
        // neither expected state.
        const Snapshot expected =
            aWon ? savedBy(before, "101", "19") : savedBy(before, "103", "17");
        ASSERT_EQ(toText(dirs.state()), toText(expected));
    }
}

INSTANTIATE_TEST_SUITE_P(CounterFiles, TwoCopies, ::testing::ValuesIn(routes),
                         [](const ::testing::TestParamInfo<Route>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace vokarin
