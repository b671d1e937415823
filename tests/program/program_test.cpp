// The real program, started as the player starts it (on the offscreen
// platform) and played by the driver library preloaded into it: faults of
// the counter files met by the whole program, the generator's seed, and the
// error box's title under another program name.
#include "game/display_text.h"
#include "game/integer_text.h"
#include "game/version.h"
#include "support/child_process.h"
#include "support/counter_dirs.h"
#include "support/dir_snapshot.h"
#include "support/required_tool.h"
#include "support/sanitizer.h"
#include "support/temp_dir.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vokarin {
namespace {

namespace fs = std::filesystem;
using support::CounterDirs;
using support::Snapshot;
using support::TempDir;
using support::toText;

// How a run of the program went: how it ended and the driver's transcript.
struct ProgramRun {
    std::string ending;
    std::string transcript;
};

// Starts the program in `dir` with the driver, `spins` clicks on Spin, and
// waits for it. limitFileSize: run it with a file size limit of one byte,
// SIGXFSZ at its default, as `prlimit --fsize=1` would.
ProgramRun runProgram(
    const fs::path& program, const fs::path& dir, int spins, bool limitFileSize = false,
    const std::function<void()>& beforeStart = [] {}) {
    // The transcript comes through a pipe, which no file size limit cuts.
    int channel[2];
    if (::pipe(channel) != 0) {
        return {"no pipe", ""};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {"no fork", ""};
    }
    if (child == 0) {
        ::close(channel[0]);
        ::setenv("LD_PRELOAD", VOKARIN_DRIVER, 1);
        ::setenv("VOKARIN_DRIVER_TRANSCRIPT_FD", std::to_string(channel[1]).c_str(), 1);
        ::setenv("VOKARIN_DRIVER_SPINS", std::to_string(spins).c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The driver is preloaded ahead of the sanitizers' runtime, where
        // the program was built with them.
        ::setenv("ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0", 1);
        std::signal(SIGXFSZ, SIG_DFL);
        if (limitFileSize) {
            const rlimit limit{1, 1};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        beforeStart();
        // A program that hangs ends with SIGALRM, which fails the test.
        ::alarm(120);
        if (::chdir(dir.c_str()) == 0) {
            ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    ::close(channel[1]);
    ProgramRun run;
    run.transcript = support::readToEnd(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.ending = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                     : "exit " + std::to_string(WEXITSTATUS(status));
    return run;
}

// The transcript with the drawn numbers left out.
std::string withoutNumbers(const std::string& transcript) {
    return std::regex_replace(transcript, std::regex("shown [0-9-]+"), "shown");
}

const fs::path program = VOKARIN_PROGRAM;

struct ProgramFault {
    const char* name;
    std::function<void(const CounterDirs&)> arrange;
    int spins;
    bool limitFileSize;
    std::string transcript;
    // How the directory must look afterwards, from how it looked before.
    std::function<void(Snapshot&)> changes = [](Snapshot&) {};
};

void PrintTo(const ProgramFault& c, std::ostream* os) {
    *os << c.name;
}

constexpr std::size_t hugeLineLength = 50'000'000;
const std::string hugeLine(hugeLineLength, '7');

class ProgramMeetsAFault : public ::testing::TestWithParam<ProgramFault> {};

TEST_P(ProgramMeetsAFault, ShowsItsMessageEndsNormallyAndKeepsTheFilesWhole) {
    CounterDirs dirs;
    GetParam().arrange(dirs);
    Snapshot expected = dirs.state();
    GetParam().changes(expected);
    const ProgramRun run =
        runProgram(program, dirs.play, GetParam().spins, GetParam().limitFileSize);
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(withoutNumbers(run.transcript), GetParam().transcript);
    // Compared whole but reported only by size: one file may be 50 MB.
    const std::string state = toText(dirs.state());
    EXPECT_TRUE(state == toText(expected))
        << (state.size() < 4096 ? state : std::to_string(state.size()) + " bytes of state");
}

// Where the takings file fails, the counter file is read all the same and
// saved as it was; a takings file the opening could not read stays as it is.
INSTANTIATE_TEST_SUITE_P(
    CounterFiles, ProgramMeetsAFault,
    ::testing::Values(
        ProgramFault{"FileSizeLimit",
                     [](const CounterDirs& d) {
                         d.put("play/data.dm", "42");
                         d.put("play/via.pb", "87");
                     },
                     1, true, "stake\nshown\nexit\nbox Vokarin: Disk full.\nleft open\n"},
        ProgramFault{"PipeForTakings",
                     [](const CounterDirs& d) {
                         d.fifo("play/data.dm");
                         d.put("play/via.pb", "87");
                     },
                     0, false, "box Vokarin: File access denied.\nexit\n"},
        ProgramFault{"EndlessDeviceForTakings",
                     [](const CounterDirs& d) {
                         d.link("play/data.dm", "/dev/zero");
                         d.put("play/via.pb", "87");
                     },
                     0, false, "box Vokarin: File access denied.\nexit\n"},
        ProgramFault{"HugeTakingsLine",
                     [](const CounterDirs& d) {
                         d.put("play/data.dm", hugeLine);
                         d.put("play/via.pb", "87");
                     },
                     0, false,
                     "box Vokarin: " + displayMessage(invalidIntegerMessage(hugeLine)) +
                         ".\nexit\n"}),
    [](const ::testing::TestParamInfo<ProgramFault>& info) {
        return std::string(info.param.name);
    });

// What the tree holds, with each file of more than a megabyte described by
// its size and inode instead of its bytes, so a 2 GB file can be compared.
std::string stateOf(const CounterDirs& dirs) {
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(dirs.base.path())) {
        const fs::path relative = entry.path().lexically_relative(dirs.base.path());
        if (support::isProbe(entry.path())) {
            continue;
        }
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        text += relative.string() + ": " +
                (S_ISREG(status.st_mode) && status.st_size > (1 << 20)
                     ? "large file " + std::to_string(status.st_size) + " bytes, inode " +
                           std::to_string(status.st_ino)
                     : support::describeEntry(entry.path())) +
                "\n";
    }
    return text;
}

void sparseFile(const fs::path& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
}

void limit(int resource, rlim_t soft) {
    rlimit current{};
    ::getrlimit(resource, &current);
    current.rlim_cur = soft;
    if (current.rlim_max != RLIM_INFINITY && current.rlim_max < soft) {
        current.rlim_max = soft;
    }
    if (::setrlimit(resource, &current) != 0) {
        ::_exit(126);
    }
}

TEST(ProgramUnderALimit, StandardErrorIntoAFileUnderAOneByteSizeLimitNeitherKillsNorStopsIt) {
    CounterDirs dirs;
    dirs.putBoth();
    const std::string before = stateOf(dirs);
    const TempDir logs;
    const fs::path log = logs.path() / "log";
    const ProgramRun run = runProgram(program, dirs.play, 1, true, [&log] {
        // The toolkit then writes to standard error from its first moment.
        ::setenv("QT_DEBUG_PLUGINS", "1", 1);
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::dup2(fd, 2) != 2) {
            ::_exit(125);
        }
    });
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(withoutNumbers(run.transcript),
              "stake\nshown\nexit\nbox Vokarin: Disk full.\nleft open\n");
    EXPECT_EQ(fs::file_size(log), 1U) << "standard error was written to, up to the limit";
    EXPECT_EQ(stateOf(dirs), before);
}

// A private X server (Xvfb) for as long as it lives, for what the offscreen
// platform does not show: the X connection and its descriptors.
class XServer {
public:
    XServer() {
        int channel[2];
        if (::pipe(channel) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(channel[0]);
            const std::string fd = std::to_string(channel[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
                     "1280x1024x24", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(channel[1]);
        char number[16] = {};
        ssize_t got = 0;
        while (got < static_cast<ssize_t>(sizeof number) - 1) {
            const ssize_t count = ::read(channel[0], number + got, 1);
            if (count <= 0 || number[got] == '\n') {
                break;
            }
            got += count;
        }
        ::close(channel[0]);
        number[got] = '\0';
        if (got > 0) {
            display_ = std::string(":") + number;
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    // ":<n>", or empty when the server did not start.
    [[nodiscard]] const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST(ProgramUnderALimit, FewOpenFilesStillShowTheOpeningsBoxAndSave) {
    VOKARIN_REQUIRE_TOOL("Xvfb", "xvfb");
    const XServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    // Eight, as a shell's ulimit -n 8 leaves; five, where the toolkit alone
    // would run out before the window exists.
    for (const rlim_t openFiles : {8, 5}) {
        SCOPED_TRACE(std::to_string(openFiles) + " open files");
        CounterDirs dirs;
        const ProgramRun run = runProgram(program, dirs.play, 0, false, [&x, openFiles] {
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            ::setenv("DISPLAY", x.display().c_str(), 1);
            limit(RLIMIT_NOFILE, openFiles);
        });
        EXPECT_EQ(run.ending, "exit 0");
        EXPECT_EQ(run.transcript, "box Vokarin: File not found.\nexit\n");
        EXPECT_EQ(dirs.base.read("play/data.dm"), "0");
        EXPECT_EQ(dirs.base.read("play/via.pb"), "20");
    }
}

TEST(ProgramUnderALimit, HugeOrSparseTakingsFileIsRefusedWithinTheMemoryThereIs) {
    if (support::underAddressSanitizer()) {
        GTEST_SKIP() << "the address sanitizer reserves more address space than a limit leaves";
    }
    // A 200 MB first line and a 2 GB file with no blocks on disk, each under
    // an address space of 1000 MB: refused at the line bound, nothing kept
    // of them in memory, neither written over.
    for (const bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "sparse 2 GB" : "200 MB line");
        CounterDirs dirs;
        if (sparse) {
            sparseFile(dirs.play / "data.dm", off_t{2} << 30);
        } else {
            constexpr std::size_t lineLength = 200'000'000;
            dirs.put("play/data.dm", std::string(lineLength, '7'));
        }
        dirs.put("play/via.pb", "87");
        const std::string before = stateOf(dirs);
        const ProgramRun run =
            runProgram(program, dirs.play, 0, false, [] { limit(RLIMIT_AS, rlim_t{1000} << 20); });
        EXPECT_EQ(run.ending, "exit 0");
        EXPECT_EQ(run.transcript, "box Vokarin: I/O error " + std::to_string(EFBIG) + ".\nexit\n");
        EXPECT_EQ(stateOf(dirs), before);
    }
}

// The numbers one run of the program shows in eight spins.
std::string shownNumbers() {
    CounterDirs dirs;
    dirs.put("play/data.dm", "0");
    dirs.put("play/via.pb", "100000");
    const ProgramRun run = runProgram(program, dirs.play, 8);
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(withoutNumbers(run.transcript),
              "stake\nshown\nshown\nshown\nshown\nshown\nshown\nshown\nshown\nexit\n");
    return run.transcript;
}

TEST(Program, TwoRunsShowTwoDifferentSequencesOfNumbers) {
    // Offsets over a range of 100000: two runs seeded alike would show the
    // same eight numbers; seeded apart, they all but never do.
    EXPECT_NE(shownNumbers(), shownNumbers());
}

TEST(Program, NamesItsDesktopEntryAndCarriesTheGamesIcon) {
    CounterDirs dirs;
    dirs.put("play/data.dm", "0");
    dirs.put("play/via.pb", "20");
    ::setenv("VOKARIN_DRIVER_IDENTITY", "1", 1);
    const ProgramRun run = runProgram(program, dirs.play, 0);
    ::unsetenv("VOKARIN_DRIVER_IDENTITY");
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(run.transcript,
              "stake\ndesktop entry org.vokarin.Vokarin, icon set, icon text Vokarin\nexit\n");
}

TEST(Program, ErrorBoxTitleIsTheProgramNameCutAndLowered) {
    // The same program under a mixed-case name with a full stop in it.
    CounterDirs dirs;
    const fs::path renamed = dirs.base.path() / "elsewhere" / "VoKaRin.Game";
    std::error_code error;
    fs::create_hard_link(program, renamed, error);
    if (error) {
        fs::copy_file(program, renamed);
    }
    const ProgramRun run = runProgram(renamed, dirs.play, 0);
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(run.transcript, "box Vokarin: File not found.\nexit\n");
}

// How a run of the program with `arguments` and no display of any kind went,
// and what it wrote: on standard output (into a pipe, or into `output` when
// one is named) and on standard error.
struct PlainRun {
    std::string ending;
    std::string output;
    std::string errors;
};

PlainRun runWithoutDisplay(const std::vector<std::string>& arguments,
                           const char* output = nullptr) {
    // Standard error goes to a file, so that neither pipe waits on the other.
    const TempDir dir;
    const fs::path errorsFile = dir.path() / "errors";
    int channel[2];
    if (::pipe(channel) != 0) {
        return {"no pipe", "", ""};
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return {"no fork", "", ""};
    }
    if (child == 0) {
        ::close(channel[0]);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LD_PRELOAD"}) {
            ::unsetenv(name);
        }
        const int target = output == nullptr ? channel[1] : ::open(output, O_WRONLY);
        const int errors = ::open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (target < 0 || errors < 0 || ::dup2(target, STDOUT_FILENO) < 0 ||
            ::dup2(errors, STDERR_FILENO) < 0) {
            ::_exit(126);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        ::alarm(60);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    PlainRun run;
    run.output = support::readToEnd(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    run.ending = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                     : "exit " + std::to_string(WEXITSTATUS(status));
    const int errors = ::open(errorsFile.c_str(), O_RDONLY);
    run.errors = errors < 0 ? "no errors file" : support::readToEnd(errors);
    return run;
}

// What the command line answers without any display to open a window on, so
// a window would end the run.
struct CommandLineCase {
    std::vector<std::string> arguments;
    std::string ending;
    std::string output; // the whole of it, or its first line followed by "..."
    std::string errors;
};

const std::string helpStart = "Usage: Vokarin [--help | --version]\n...";
std::string unknown(const std::string& what) {
    return "Vokarin: unknown " + what + "; \"Vokarin --help\" lists the options.\n";
}

TEST(Program, CommandLineIsAnsweredWithoutOpeningAWindow) {
    const std::vector<CommandLineCase> cases = {
        {{"--version"}, "exit 0", "Vokarin " + std::string(version) + "\n", ""},
        {{"--help"}, "exit 0", helpStart, ""},
        {{"-h"}, "exit 0", helpStart, ""},
        {{"--frobnicate"}, "exit 2", "", unknown("option \"--frobnicate\"")},
        {{"-x", "--help"}, "exit 2", "", unknown("option \"-x\"")},
        {{"data.dm"}, "exit 2", "", unknown("argument \"data.dm\"")},
        {{"--launcher-error"},
         "exit 2",
         "",
         "Vokarin: the option \"--launcher-error\" needs a text after it.\n"},
        {{"--launcher-error", "why", "more"}, "exit 2", "", unknown("argument \"more\"")},
    };
    for (const CommandLineCase& c : cases) {
        const std::string line = c.arguments.front() + (c.arguments.size() > 1 ? " ..." : "");
        const PlainRun run = runWithoutDisplay(c.arguments);
        EXPECT_EQ(run.ending, c.ending) << line << "; standard error: " << run.errors;
        if (c.output.ends_with("...")) {
            const std::string first = c.output.substr(0, c.output.size() - 3);
            EXPECT_TRUE(run.output.starts_with(first)) << line << ": " << run.output;
            EXPECT_TRUE(run.output.ends_with("\n")) << line << ": " << run.output;
        } else {
            EXPECT_EQ(run.output, c.output) << line;
        }
        EXPECT_EQ(run.errors, c.errors) << line;
    }
    // -h and --help are one usage.
    EXPECT_EQ(runWithoutDisplay({"-h"}).output, runWithoutDisplay({"--help"}).output);
}

TEST(Program, AnswerThatCannotBeWrittenEndsWithStatusOne) {
    for (const char* option : {"--version", "--help"}) {
        const PlainRun run = runWithoutDisplay({option}, "/dev/full");
        EXPECT_EQ(run.ending, "exit 1") << option;
        EXPECT_TRUE(run.errors.starts_with("Vokarin: cannot write the "))
            << option << ": " << run.errors;
    }
}

} // namespace
} // namespace vokarin
