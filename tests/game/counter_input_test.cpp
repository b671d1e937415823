// Counter files far from what the game writes: a 64 MiB line, binary bytes,
// carriage returns by the million. The opening must load them, or fail with
// the parse message, as the reading rules say; Exit must write the text back
// byte for byte; nothing may crash or hang.
#include "game/display_text.h"
#include "game/integer_text.h"
#include "support/counter_dirs.h"
#include "support/visible_text.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace vokarin {
namespace {

using support::CounterDirs;
using support::MachineRun;

// Just within the longest first line taken in, with room for a few bytes
// before and after.
constexpr std::size_t hugeSize = file_access::maxFirstLine - 16;

// Writes head, then `count` copies of `fill`, then tail, without holding the
// whole file in memory.
void writeLong(const std::filesystem::path& path, std::string_view head, char fill,
               std::size_t count, std::string_view tail) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << head;
    const std::string chunk(1 << 20, fill);
    for (std::size_t left = count; left > 0;) {
        const std::size_t n = std::min(left, chunk.size());
        out.write(chunk.data(), static_cast<std::streamsize>(n));
        left -= n;
    }
    out << tail;
    ASSERT_TRUE(out.good());
}

// True when the file holds exactly head, count copies of fill and tail.
bool holdsLong(const std::filesystem::path& path, std::string_view head, char fill,
               std::size_t count, std::string_view tail) {
    std::ifstream in(path, std::ios::binary);
    std::string part(head.size(), '\0');
    if (!in.read(part.data(), static_cast<std::streamsize>(part.size())) || part != head) {
        return false;
    }
    std::string chunk(1 << 20, '\0');
    for (std::size_t left = count; left > 0;) {
        const std::size_t n = std::min(left, chunk.size());
        if (!in.read(chunk.data(), static_cast<std::streamsize>(n)) ||
            chunk.find_first_not_of(fill) < n) {
            return false;
        }
        left -= n;
    }
    part.assign(tail.size() + 1, '\0');
    in.read(part.data(), static_cast<std::streamsize>(part.size()));
    return static_cast<std::size_t>(in.gcount()) == tail.size() &&
           part.substr(0, tail.size()) == tail;
}

TEST(HugeCounterFile, WithNoNumberFailsTheParseAndIsSavedBackWhole) {
    CounterDirs dirs;
    writeLong(dirs.play / "data.dm", "", '7', hugeSize, "");
    dirs.base.write("play/via.pb", "3");
    MachineRun run;

    const std::string message = run.open(dirs.files);
    // The message quotes the whole line; only the error box shortens it.
    EXPECT_EQ(message.size(), hugeSize + invalidIntegerMessage("").size());
    EXPECT_TRUE(message.starts_with("'7777"));
    EXPECT_TRUE(message.ends_with("7777' is not a valid integer value"));
    EXPECT_EQ(message.find_first_not_of('7', 1), hugeSize + 1);
    const std::string shown = displayMessage(message);
    EXPECT_LE(shown.size(), 3 * maxDisplayLength);
    EXPECT_TRUE(shown.ends_with("7' is not a valid integer value"));
    EXPECT_EQ(run.fields.bank.size(), hugeSize);
    EXPECT_EQ(run.machine.spread, 3) << "the counter is read all the same";

    EXPECT_EQ(run.exit(dirs.files), "saved");
    EXPECT_TRUE(holdsLong(dirs.play / "data.dm", "", '7', hugeSize, ""));
    EXPECT_EQ(dirs.base.read("play/via.pb"), "3");
}

TEST(HugeCounterFile, OfLeadingZerosOrSpacesIsStillANumber) {
    // Nothing in the rules bounds how many leading spaces or zeros there are.
    CounterDirs dirs;
    writeLong(dirs.play / "data.dm", "", ' ', hugeSize, "0042\nignored");
    writeLong(dirs.play / "via.pb", "", '0', hugeSize, "5");
    MachineRun run;
    EXPECT_EQ(run.open(dirs.files), "opened");
    EXPECT_EQ(run.fields.bank.size(), hugeSize + 4);
    EXPECT_TRUE(run.fields.bank.ends_with(" 0042"));
    EXPECT_EQ(run.machine.spread, 5);
}

TEST(CarriageReturnFilledCounterFile, ReadsAsTheCharactersBetweenThem) {
    CounterDirs dirs;
    writeLong(dirs.play / "data.dm", "\r4", '\r', hugeSize, "2\r\r\n17");
    writeLong(dirs.play / "via.pb", "", '\r', 10'000'000, "");
    MachineRun run;
    EXPECT_EQ(run.open(dirs.files), "'' is not a valid integer value");
    EXPECT_EQ(run.fields.bank, "42");

    EXPECT_EQ(run.exit(dirs.files), "saved");
    EXPECT_EQ(dirs.base.read("play/data.dm"), "42");
    EXPECT_EQ(dirs.base.read("play/via.pb"), "20");
}

TEST(BinaryCounterFile, FailsTheParseWithItsExactTextAndIsSavedBackByteForByte) {
    CounterDirs dirs;
    std::string line;
    for (int i = 0; i < 100'000; ++i) {
        const auto byte = static_cast<char>((i * 7919 + i / 256) % 256);
        if (byte != '\n' && byte != '\r') {
            line += byte;
        }
    }
    dirs.base.write("play/data.dm", line + "\n\x01\x02");
    dirs.base.write("play/via.pb", "1");
    MachineRun run;

    const std::string message = run.open(dirs.files);
    EXPECT_TRUE(message == invalidIntegerMessage(run.fields.bank)) << displayMessage(message);
    EXPECT_NE(message.find(std::string(1, '\0')), std::string::npos) << "NULs kept";
    EXPECT_TRUE(support::holdsNoControlCharacter(displayMessage(message)));

    EXPECT_EQ(run.exit(dirs.files), "saved");
    EXPECT_TRUE(dirs.base.read("play/data.dm") == line);
}

TEST(BinaryCounterFile, WithALineFeedFirstIsAnEmptyLine) {
    CounterDirs dirs;
    dirs.base.write("play/data.dm", std::string("\n\0\xff\x80", 4));
    MachineRun run;
    EXPECT_EQ(run.open(dirs.files), "'' is not a valid integer value");
    EXPECT_EQ(run.fields.bank, "");
}

} // namespace
} // namespace vokarin
