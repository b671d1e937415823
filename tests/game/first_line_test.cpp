/*
 * Checks two helpers for counter files without touching a disk. readBoundedFirstLine pulls bytes
 * from a callable until a line feed, the end or the bound; PiecewiseFile plays that callable and
 * counts what it handed out. planInPlaceWrite says what to write over the old bytes and where to
 * cut afterwards; statesOfInPlaceWrite applies such a plan to a string and keeps each intermediate
 * state. The tests then look at the first line in each state, as a reader arriving at that moment
 * would see it.
 */
#include "game/first_line.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vokarin::file_access {
namespace {

// A file's bytes delivered at most `piece` bytes a read, as a pipe-like or
// network file system may; counts what it delivered.
struct PiecewiseFile {
    std::string bytes;
    std::size_t piece;
    std::size_t delivered = 0;

    std::size_t operator()(char* into, std::size_t room) {
        // The smallest of the three limits wins, so delivered never passes the size and the
        // subtraction cannot wrap. With "87\n" and a piece of 1, the calls return 1, 1, 1 and then
        // 0, which marks the end.
        const std::size_t count = std::min({room, piece, bytes.size() - delivered});
        std::memcpy(into, bytes.data() + delivered, count);
        delivered += count;
        return count;
    }
};

TEST(FirstLine, IsTheBytesBeforeTheFirstLineFeedHoweverTheyArrive) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string line;
    };
    const std::string longLine(200000, '7');
    const Case cases[] = {
        {"empty file", "", ""},
        {"no line feed", "87", "87"},
        {"one line", "87\n", "87"},
        {"more lines", "87\n19\nrest", "87"},
        {"carriage return kept", "87\r\n", "87\r"},
        {"line feed first", "\n87", ""},
        {"line over several reads", longLine + "\n1", longLine},
        {"line feed on a read's edge", std::string(65535, '1') + "\n2", std::string(65535, '1')},
    };
    for (const Case& c : cases) {
        for (std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << piece << " bytes a read");
            // Built anew for each piece size, because reading moves delivered forward.
            PiecewiseFile file{c.bytes, piece};
            EXPECT_EQ(readBoundedFirstLine(file), c.line);
        }
    }
}

TEST(FirstLine, LongerThanTheBoundIsRefusedWithoutReadingTheRest) {
    // The bound applies to the line without its line feed: maxFirstLine digits are accepted, one
    // more gives nullopt rather than a shortened line.
    const std::string atBound(maxFirstLine, '5');
    PiecewiseFile exact{atBound + "\n", std::size_t{1} << 20};
    EXPECT_EQ(readBoundedFirstLine(exact), atBound);

    PiecewiseFile over{atBound + "5\n", std::size_t{1} << 20};
    EXPECT_EQ(readBoundedFirstLine(over), std::nullopt);

    // A file much longer than the bound is read only a little past it.
    PiecewiseFile huge{std::string(2 * maxFirstLine, '5'), std::size_t{1} << 20};
    EXPECT_EQ(readBoundedFirstLine(huge), std::nullopt);
    // One piece of slack, as the read that crosses the bound may deliver up to 1 MiB at once.
    EXPECT_LE(huge.delivered, maxFirstLine + (std::size_t{1} << 20));
}

TEST(FirstLine, AReadErrorIsPassedOn) {
    int reads = 0;
    const auto failing = [&reads](char* /*into*/, std::size_t /*room*/) -> std::size_t {
        ++reads;
        throw std::runtime_error("read failed");
    };
    EXPECT_THROW(readBoundedFirstLine(failing), std::runtime_error);
    // The failed read is not tried again.
    EXPECT_EQ(reads, 1);
}

// Replays an in-place write on the old bytes: every state the file passes
// through, after the write and after the cut.
std::vector<std::string> statesOfInPlaceWrite(const std::string& old, const std::string& text) {
    // The plan may refer to bytes held in storage, so storage has to live as long as the plan is
    // used.
    std::string storage;
    const InPlaceWrite plan = planInPlaceWrite(text, old.size(), storage);
    std::string file = old;
    // Overwrites from the start and extends the file when the new bytes are longer. Writing "19"
    // over "12345" goes through "19\n45", whose first line is already the new one, and the cut to
    // 2 then leaves "19".
    file.replace(0, std::min(file.size(), plan.first.size()), plan.first);
    std::vector<std::string> states{file};
    if (plan.cutTo) {
        file.resize(*plan.cutTo);
        states.push_back(file);
    }
    return states;
}

TEST(InPlaceWrite, KeepsTheFirstLineOldOrNewAndEndsWithExactlyTheText) {
    struct Case {
        const char* name;
        std::string old;
        std::string text;
    };
    const Case cases[] = {
        {"shrinks", "12345", "19"},
        {"shrinks by one", "100", "99"},
        {"to nothing", "87", ""},
        {"keeps its size", "87", "19"},
        {"grows", "9", "20"},
        {"from nothing", "", "20"},
        {"old text with more lines", "1000\nold notes", "19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> states = statesOfInPlaceWrite(c.old, c.text);
        for (const std::string& state : states) {
            // Without a line feed, find gives npos and substr takes the whole state.
            const std::string firstLine = state.substr(0, state.find('\n'));
            EXPECT_EQ(firstLine, c.text) << "a moment where the first line is neither";
        }
        EXPECT_EQ(states.back(), c.text);
    }
}

TEST(InPlaceWrite, CopiesTheTextOnlyWhenItNeedsALineFeed) {
    std::string storage;
    const std::string text = "20";
    const InPlaceWrite grows = planInPlaceWrite(text, 1, storage);
    // Equal pointers show that the plan refers to the caller's own text, which must therefore
    // outlive it.
    EXPECT_EQ(grows.first.data(), text.data());
    EXPECT_EQ(grows.cutTo, std::nullopt);
    EXPECT_TRUE(storage.empty());
}

} // namespace
} // namespace vokarin::file_access
