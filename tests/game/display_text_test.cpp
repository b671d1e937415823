/*
 * Feeds displayMessage ordinary, hidden, malformed and overlong text and compares what comes back.
 * Hidden characters must come out as <U+XXXX>, malformed bytes as replacement characters, and long
 * text with its middle replaced by one ellipsis. The bound maxDisplayLength counts characters, so
 * the length checks go through lengthOf rather than the string's size. Some inputs are built with
 * invalidIntegerMessage, whose closing words must survive the cut.
 */
#include "game/display_text.h"
#include "game/integer_text.h"
#include "support/visible_text.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace vokarin {
namespace {

// Characters, not bytes: what the error box shows.
std::size_t lengthOf(const std::string& utf8) {
    // Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 only continue a
    // character. For "ж", bytes D0 B6, D0 is counted and B6 is not, giving 1.
    std::size_t count = 0;
    for (char byte : utf8) {
        count += static_cast<unsigned long>((static_cast<unsigned char>(byte) & 0xC0) != 0x80);
    }
    return count;
}

TEST(DisplayMessage, LeavesOrdinaryMessagesAlone) {
    for (const std::string message :
         {"File not found", "I/O error 32", "'12abc' is not a valid integer value",
          "'' is not a valid integer value", "'псих' is not a valid integer value",
          "'№ 5 — «x»' is not a valid integer value"}) {
        EXPECT_EQ(displayMessage(message), message);
    }
}

TEST(DisplayMessage, ShowsHiddenCharactersByTheirCodePoint) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // The first text gives its length, because a literal with a NUL would otherwise end there.
    // Several literals are split because a hex escape swallows every hex digit after it: "\xad3"
    // would be one escape. In the malformed text each bad byte gets its own replacement character,
    // so the five bytes after the 1 give five.
    const Case cases[] = {
        {std::string("1\0002", 3), "1<U+0000>2"},
        {"a\tb\x1b[31m", "a<U+0009>b<U+001B>[31m"},
        {"\x7f", "<U+007F>"},
        {"\xc2\x98", "<U+0098>"}, // the byte 0x98 of a counter file
        {"12\xc2\xad"
         "3",
         "12<U+00AD>3"}, // soft hyphen
        // NOLINTNEXTLINE(misc-misleading-bidirectional): the unclosed override is the case.
        {"\xe2\x80\xae"
         "321",
         "<U+202E>321"},              // right-to-left override
        {"\xe2\x80\x8b", "<U+200B>"}, // zero width space
        {"\xef\xbb\xbf"
         "5",
         "<U+FEFF>5"},                     // byte order mark
        {"\xf3\xa0\x80\x81", "<U+E0001>"}, // language tag
        {"\xff"
         "1\xc0\xaf\xed\xa0\x80",
         "\ufffd1\ufffd\ufffd\ufffd\ufffd\ufffd"}, // malformed
        {"\xe2\x82", "\ufffd\ufffd"},              // cut short
        {"a\u2028b\u2029", "a<U+2028>b<U+2029>"},  // line and paragraph separators
        {"\u2066x\u2069", "<U+2066>x<U+2069>"},    // direction isolates
        {"\u061C\u180E\uFFFB", "<U+061C><U+180E><U+FFFB>"},
        // Visible spaces and marks next to the hidden ranges stay as they are.
        {"\u00A0\u2027\u202F\u205F\u2070", "\u00A0\u2027\u202F\u205F\u2070"},
    };
    for (const Case& c : cases) {
        // PrintToString escapes the input, so a failing case can be read although its characters
        // are hidden.
        EXPECT_EQ(displayMessage(c.text), c.shown) << ::testing::PrintToString(c.text);
    }
}

TEST(DisplayMessage, ShortensALongTextInTheMiddleKeepingBothEnds) {
    const std::string message = invalidIntegerMessage(std::string(100'000, '7') + "8");
    const std::string shown = displayMessage(message);
    EXPECT_EQ(lengthOf(shown), maxDisplayLength);
    EXPECT_TRUE(shown.starts_with("'777")) << shown;
    EXPECT_TRUE(shown.ends_with("78' is not a valid integer value")) << shown;
    // First and last position being equal rules out a second ellipsis but also holds when there is
    // none; the next check shows that it is there, between two digits.
    EXPECT_EQ(shown.find("\u2026"), shown.rfind("\u2026")) << "one ellipsis";
    EXPECT_NE(shown.find("7\u20267"), std::string::npos) << shown;
}

TEST(DisplayMessage, CutsAtTheBoundExactly) {
    // Exactly at the bound nothing may change. One character more forces a cut, and the result
    // must fill the bound again with the last characters kept.
    const std::string fits(maxDisplayLength, 'x');
    EXPECT_EQ(displayMessage(fits), fits);
    const std::string shown = displayMessage(fits + "y");
    EXPECT_EQ(lengthOf(shown), maxDisplayLength);
    EXPECT_TRUE(shown.ends_with("xy"));

    // Counted in characters: Cyrillic takes two bytes each.
    const std::string cyrillic = [] {
        std::string s;
        for (std::size_t i = 0; i < maxDisplayLength; ++i) {
            s += "ж";
        }
        return s;
    }();
    EXPECT_EQ(displayMessage(cyrillic), cyrillic);
}

TEST(DisplayMessage, NeverCutsThroughAShownCharacter) {
    // Each \x01 is shown as the eight characters <U+0001>, so the full text would be 8001
    // characters. The result may fall short of the bound, since a cut has to land between whole
    // groups; the pattern refuses a partial one.
    const std::string shown = displayMessage(std::string(1000, '\x01') + "\xd0\xb6");
    EXPECT_LE(lengthOf(shown), maxDisplayLength);
    EXPECT_TRUE(std::regex_match(shown, std::regex("(<U\\+0001>)+\u2026(<U\\+0001>)*\xd0\xb6")))
        << shown;
}

TEST(DisplayMessage, BinaryCounterFileLineIsShownInBounds) {
    std::string bytes;
    for (int i = 0; i < 5000; ++i) {
        // 37 is odd, so any 256 steps in a row produce every byte value once, NUL, line feed and
        // malformed sequences among them.
        bytes += static_cast<char>(i * 37 % 256);
    }
    const std::string shown = displayMessage(invalidIntegerMessage(bytes));
    EXPECT_LE(lengthOf(shown), maxDisplayLength);
    EXPECT_TRUE(support::holdsNoControlCharacter(shown)) << shown;
    EXPECT_TRUE(shown.ends_with("' is not a valid integer value"));
}

} // namespace
} // namespace vokarin
