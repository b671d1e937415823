// Where vokarin-odds writes its --json and --svg documents, produced for
// real: the player is nobody, another user (uid 1) owns the planted links,
// a shared folder is sticky and open to all like /tmp, a pipe has a real
// reader process, and a full disk is /dev/full. Every case checks the whole
// tree around the tool, so a file written through a link shows wherever it
// is, and so does a leftover temporary file.
#include "support/child_process.h"
#include "support/counter_dirs.h"
#include "support/dir_snapshot.h"
#include "support/required_tool.h"
#include "support/temp_dir.h"
#include "tool_run.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vokarin::odds {
namespace {

namespace fs = std::filesystem;
using support::CounterDirs;
using support::Snapshot;
using support::toText;
using tooltest::slurp;

constexpr uid_t otherUser = 1;

// A quick report: the long run alone.
const std::string quick = "--checks 0 --no-session ";
// A report that would take minutes: a refusal must come before it starts.
const std::string slow = "--simulate 1e11 ";

// What one bounded run of the tool gave.
struct Outcome {
    int status; // 124 or 137: still running after tooltest::toolRunSeconds
    std::string err;
};

// The shell command that runs the tool in `folder` under C.UTF-8, for
// tooltest::toolRunSeconds at most, its standard output sent to `out` and
// its standard error to `err`.
std::string toolCommand(const fs::path& folder, const std::string& arguments,
                        const std::string& out, const fs::path& err) {
    return "cd '" + folder.string() +
           "' && exec env -u LANGUAGE -u LC_MESSAGES -u LANG LC_ALL=C.UTF-8 timeout "
           "--kill-after=10 " +
           std::to_string(tooltest::toolRunSeconds) + " " + VOKARIN_ODDS_TOOL + " " + arguments +
           " >" + out + " 2>'" + err.string() + "' </dev/null";
}

Outcome runIn(const fs::path& folder, const std::string& arguments, const std::string& out,
              const fs::path& err) {
    const int status = std::system(toolCommand(folder, arguments, out, err).c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(err.string())};
}

// The status runAsNobody gives where nobody cannot run the built tool (a
// build tree in root's home).
constexpr int outOfReach = -2;

// The same run by nobody, with standard output thrown away; `scratch` is a
// folder of nobody's outside the tree under test, for standard error.
Outcome runAsNobody(const fs::path& scratch, const fs::path& folder, const std::string& arguments) {
    const std::string result = support::asNobody(scratch, [&]() -> std::string {
        if (::access(VOKARIN_ODDS_TOOL, X_OK) != 0) {
            return std::to_string(outOfReach) + "\n";
        }
        const Outcome run = runIn(folder, arguments, "/dev/null", scratch / "err");
        return std::to_string(run.status) + "\n" + run.err;
    });
    const std::size_t lineEnd = result.find('\n');
    if (lineEnd == std::string::npos) {
        return {-1, result};
    }
    return {std::atoi(result.substr(0, lineEnd).c_str()), result.substr(lineEnd + 1)};
}

void giveTo(const fs::path& path, uid_t user) {
    if (::lchown(path.c_str(), user, user) != 0) {
        throw std::runtime_error("cannot give " + path.string() + " away");
    }
}

// Whether the file holds one whole JSON or SVG document and nothing else.
bool holdsWholeDocument(const fs::path& path) {
    const std::string bytes = slurp(path.string());
    if (path.extension() == ".svg") {
        return bytes.rfind("<?xml", 0) == 0 && bytes.ends_with("</svg>\n");
    }
    return nlohmann::json::accept(bytes);
}

const char* const notes = "one\ntwo\nthree\n";
// Longer than any report, so that a tail of it would show after one.
const std::string longOld = std::string(200'000, 'x') + "\nold\n";

// The tree (CounterDirs): "play" and "elsewhere" folders of nobody's,
// "shared" a sticky folder anyone may write in (root's, like /tmp), "fixed"
// root's folder where nobody may make no new file.
struct PlaceCase {
    const char* name;
    std::function<void(CounterDirs&)> arrange;
    std::string arguments; // run in the tree's root
    int status;
    std::string said; // in standard error, "<root>" standing for the tree's full path
    // Files that now hold a whole document, each with the start of its
    // snapshot entry: kind, mode and owner ("new" for a new file's).
    std::vector<std::pair<std::string, std::string>> written = {};
};

void PrintTo(const PlaceCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string nobodysFile = "file 0640 65534:65534 '";

class OutputPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(OutputPlace, WritesTheWholeDocumentWhereTheRuleAllowsAndNothingElse) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to own links as another user";
    }
    VOKARIN_REQUIRE_TOOL("timeout", "coreutils");
    const PlaceCase& c = GetParam();
    CounterDirs dirs;
    const fs::path root = fs::canonical(dirs.base.path());
    fs::create_directory(root / "shared");
    fs::permissions(root / "shared", fs::perms(01777));
    fs::create_directory(root / "fixed");
    c.arrange(dirs);
    support::TempDir scratch;
    support::handToNobody(scratch.path());
    const Snapshot before = dirs.state();

    const Outcome run = runAsNobody(scratch.path(), root, c.arguments);
    if (run.status == outOfReach) {
        GTEST_SKIP() << "nobody cannot run " << VOKARIN_ODDS_TOOL;
    }

    EXPECT_EQ(run.status, c.status) << run.err;
    std::string said = c.said;
    if (const std::size_t at = said.find("<root>"); at != std::string::npos) {
        said.replace(at, 6, root.string());
    }
    EXPECT_NE(run.err.find(said), std::string::npos) << run.err;
    const Snapshot after = dirs.state();
    Snapshot expected = before;
    for (const auto& [file, entry] : c.written) {
        const std::string start =
            entry == "new" ? dirs.newFile("").substr(0, dirs.newFile("").size() - 1) : entry;
        const auto found = after.find(file);
        ASSERT_NE(found, after.end()) << file << " was not written";
        EXPECT_EQ(found->second.rfind(start, 0), 0U) << found->second.substr(0, 40);
        EXPECT_TRUE(holdsWholeDocument(root / file)) << file;
        expected[file] = found->second;
    }
    EXPECT_EQ(toText(after), toText(expected));
}

void linkAsOtherUser(CounterDirs& d, const char* link, const fs::path& pointsTo) {
    d.link(link, pointsTo);
    giveTo(d.base.path() / link, otherUser);
}

INSTANTIATE_TEST_SUITE_P(
    Tool, OutputPlace,
    ::testing::Values(
        PlaceCase{"OtherUsersLinkInASharedFolderIsNotFollowed",
                  [](CounterDirs& d) {
                      d.put("elsewhere/notes.txt", notes, 0600);
                      linkAsOtherUser(d, "shared/out.json", d.base.path() / "elsewhere/notes.txt");
                  },
                  slow + "--json shared/out.json", 2,
                  "cannot write 'shared/out.json' (a link to '<root>/elsewhere/notes.txt'): "
                  "Permission denied"},
        PlaceCase{"OtherUsersLinkForTheChartIsNotFollowedEither",
                  [](CounterDirs& d) {
                      d.put("elsewhere/notes.txt", notes, 0600);
                      linkAsOtherUser(d, "shared/odds.svg", d.base.path() / "elsewhere/notes.txt");
                  },
                  slow + "--svg shared/odds.svg", 2,
                  "cannot write 'shared/odds.svg' (a link to '<root>/elsewhere/notes.txt')"},
        PlaceCase{"OtherUsersLinkToNothingIsNotFollowed",
                  [](CounterDirs& d) {
                      linkAsOtherUser(d, "shared/out.json", d.base.path() / "elsewhere/made.json");
                  },
                  slow + "--json shared/out.json", 2,
                  "cannot write 'shared/out.json' (a link to '<root>/elsewhere/made.json')"},
        PlaceCase{"PlayersOwnLinkInASharedFolderIsFollowed",
                  [](CounterDirs& d) {
                      d.put("elsewhere/report.json", "old", 0640);
                      d.link("shared/out.json", d.base.path() / "elsewhere/report.json");
                  },
                  quick + "--json shared/out.json",
                  0,
                  "",
                  {{"elsewhere/report.json", nobodysFile}}},
        PlaceCase{"PlayersOwnLinkToNothingMakesTheFileItNames",
                  [](CounterDirs& d) { d.link("play/out.svg", "odds.svg"); },
                  quick + "--svg play/out.svg",
                  0,
                  "",
                  {{"play/odds.svg", "new"}}},
        PlaceCase{"NewFileInThePlayersFolder",
                  [](CounterDirs& /*unused*/) {},
                  quick + "--json play/out.json --svg play/out.svg",
                  0,
                  "",
                  {{"play/out.json", "new"}, {"play/out.svg", "new"}}},
        PlaceCase{"LongerFileIsReplacedWholeWithItsMode",
                  [](CounterDirs& d) { d.put("play/out.json", longOld, 0640); },
                  quick + "--json play/out.json",
                  0,
                  "",
                  {{"play/out.json", nobodysFile}}},
        PlaceCase{"FileInAFolderThatTakesNoNewFileIsWrittenInPlaceWhole",
                  [](CounterDirs& d) { d.put("fixed/out.json", longOld, 0640); },
                  quick + "--json fixed/out.json",
                  0,
                  "",
                  {{"fixed/out.json", nobodysFile}}},
        PlaceCase{"FolderThatTakesNoNewFileIsRefusedBeforeAnyWork", [](CounterDirs& /*unused*/) {},
                  slow + "--json fixed/new.json", 2,
                  "cannot write 'fixed/new.json': Permission denied"},
        PlaceCase{"MissingFolderIsRefusedBeforeAnyWork", [](CounterDirs& /*unused*/) {},
                  slow + "--svg play/missing/odds.svg", 2,
                  "cannot write 'play/missing/odds.svg': No such file or directory"},
        PlaceCase{"FolderIsNoFile", [](CounterDirs& /*unused*/) {}, slow + "--json play", 2,
                  "cannot write 'play': Is a directory"},
        PlaceCase{"ReadOnlyFileIsRefusedBeforeAnyWork",
                  [](CounterDirs& d) { d.put("play/out.json", "old", 0444); },
                  slow + "--json play/out.json", 2,
                  "cannot write 'play/out.json': Permission denied"}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// A named pipe in a folder of its own.
struct PipeFolder {
    support::TempDir folder;
    fs::path pipe = folder.path() / "report";

    PipeFolder() {
        if (::mkfifo(pipe.c_str(), 0644) != 0) {
            throw std::runtime_error("cannot make a pipe");
        }
    }
};

// How many times a writer closed the file since the watch began (inotify's
// IN_CLOSE_WRITE, one for each opening for writing).
class WriterCount {
public:
    explicit WriterCount(const fs::path& path) : watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (watch_ < 0 || ::inotify_add_watch(watch_, path.c_str(), IN_CLOSE_WRITE) < 0) {
            throw std::runtime_error("cannot watch " + path.string());
        }
    }
    WriterCount(const WriterCount&) = delete;
    WriterCount& operator=(const WriterCount&) = delete;
    ~WriterCount() { ::close(watch_); }

    int closed() {
        alignas(inotify_event) char events[4096];
        for (;;) {
            const ssize_t count = ::read(watch_, events, sizeof events);
            if (count <= 0) {
                return closed_;
            }
            for (ssize_t at = 0; at < count;) {
                const auto* event = reinterpret_cast<const inotify_event*>(events + at);
                closed_ += (event->mask & IN_CLOSE_WRITE) != 0 ? 1 : 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    int watch_;
    int closed_ = 0;
};

// One reader, as `cat pipe` is: it reads until the writers are gone and
// quits. A check that opened and closed the pipe before the document's own
// opening could end that read empty, and the write after would wait for a
// reader for ever: the pipe is opened for writing once.
TEST(OutputPipe, TheOneReaderGetsTheWholeDocumentAndTheToolEnds) {
    VOKARIN_REQUIRE_TOOL("timeout", "coreutils");
    PipeFolder fifo;
    const Snapshot before = support::snapshot(fifo.folder.path());
    WriterCount writers(fifo.pipe);
    support::ChildRun reader([&]() -> std::string {
        const int fd = ::open(fifo.pipe.c_str(), O_RDONLY | O_CLOEXEC);
        return fd < 0 ? std::string("child: cannot open the pipe") : support::readToEnd(fd);
    });
    // Until the reader is in its open, the pipe has none, and the tool
    // refuses it at once: then again, a minute at most.
    const fs::path err = fifo.folder.path() / "err";
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    Outcome run{};
    do {
        run = runIn(fifo.folder.path(), quick + "--json report", "/dev/null", err);
        if (run.status != 2 || run.err.find("No such device or address") == std::string::npos) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < giveUp);
    fs::remove(err);
    if (run.status != 0) {
        // Lets a reader still in its open go, so that the test ends.
        ::close(::open(fifo.pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    }

    EXPECT_EQ(run.status, 0) << run.err;
    const std::string document = reader.result();
    EXPECT_TRUE(nlohmann::json::accept(document)) << document.substr(0, 200);
    EXPECT_NE(document.find("\"returnToPlayer\""), std::string::npos);
    EXPECT_EQ(writers.closed(), 1);
    EXPECT_EQ(toText(support::snapshot(fifo.folder.path())), toText(before));
}

TEST(OutputPipe, APipeWithoutAReaderIsRefusedBeforeAnyWork) {
    VOKARIN_REQUIRE_TOOL("timeout", "coreutils");
    PipeFolder fifo;
    support::TempDir scratch;
    const Snapshot before = support::snapshot(fifo.folder.path());
    const Outcome run =
        runIn(fifo.folder.path(), slow + "--json report", "/dev/null", scratch.path() / "err");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("cannot write 'report': No such device or address"), std::string::npos)
        << run.err;
    EXPECT_EQ(toText(support::snapshot(fifo.folder.path())), toText(before));
}

// A full disk behind standard output is named as standard output, whatever
// went there, and never as a file '-' that nobody asked for; a full device
// given by name is named by it.
struct FullCase {
    const char* arguments;
    const char* out; // where standard output goes
    const char* said;
};

class FullDevice : public ::testing::TestWithParam<FullCase> {};

TEST_P(FullDevice, IsNamedAsItWasGiven) {
    VOKARIN_REQUIRE_TOOL("timeout", "coreutils");
    support::TempDir folder;
    const Outcome run =
        runIn(folder.path(), quick + GetParam().arguments, GetParam().out, folder.path() / "err");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("'-'"), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Tool, FullDevice,
    ::testing::Values(FullCase{"", "/dev/full", "vokarin-odds: cannot write standard output"},
                      FullCase{"--json -", "/dev/full", "cannot write standard output"},
                      FullCase{"--svg -", "/dev/full", "cannot write standard output"},
                      FullCase{"--json /dev/null", "/dev/full", "cannot write standard output"},
                      FullCase{"--json /dev/full", "/dev/null",
                               "cannot write '/dev/full': No space left on device"}));

// "-" is standard output, not a file of that name.
TEST(OutputDash, IsStandardOutputAndNoFile) {
    VOKARIN_REQUIRE_TOOL("timeout", "coreutils");
    for (const std::string output : {"--json -", "--svg -"}) {
        SCOPED_TRACE(output);
        support::TempDir folder;
        support::TempDir scratch;
        const fs::path out = scratch.path() / (output == "--json -" ? "out.json" : "out.svg");
        const Outcome run =
            runIn(folder.path(), quick + output, "'" + out.string() + "'", scratch.path() / "err");
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(holdsWholeDocument(out));
        EXPECT_EQ(toText(support::snapshot(folder.path())), "");
    }
}

} // namespace
} // namespace vokarin::odds
