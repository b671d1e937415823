/*
 * Converts text between code page 1251 bytes and UTF-8 and checks both directions: all 256 byte
 * values against a reference decoder, then a full round trip, then the question marks that stand
 * in for what the code page cannot hold.
 */
#include "fuzz/cp1251_reference.h"
#include "game/cp1251.h"

#include <gtest/gtest.h>
#include <string>

namespace vokarin {
namespace {

TEST(Cp1251, DecodesCyrillicAndPunctuation) {
    EXPECT_EQ(decodeCp1251("\xCF\xF0\xE8\xE2\xE5\xF2"), "Привет");
    EXPECT_EQ(decodeCp1251("\xA8\xB8\xB9\x88"), "Ёё№€");
    EXPECT_EQ(decodeCp1251("42"), "42");
}

TEST(Cp1251, EveryByteReadsAsTheCLibraryReadsIt) {
    for (int byte = 0; byte < 256; ++byte) {
        const std::string one(1, static_cast<char>(byte));
        EXPECT_EQ(decodeCp1251(one), fuzz::referenceDecodeCp1251(one)) << "byte " << byte;
    }
}

TEST(Cp1251, EveryByteComesBackUnchanged) {
    std::string allBytes;
    for (int byte = 0; byte < 256; ++byte) {
        allBytes += static_cast<char>(byte);
    }
    // Passes only if no two bytes decode to the same character.
    EXPECT_EQ(encodeCp1251(decodeCp1251(allBytes)), allBytes);
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(encodeCp1251("a\u00E9b"), "a?b"); // é is not in the code page
    EXPECT_EQ(encodeCp1251("\U0001F600"), "?"); // four-byte sequence
    // The literal is split because a hex escape takes in every hex digit after it, so the 2 would
    // join \xFF.
    EXPECT_EQ(encodeCp1251("1\xFF"
                           "2"),
              "1?2");                               // malformed UTF-8
    EXPECT_EQ(encodeCp1251("\xD0"), "?");           // truncated sequence
    EXPECT_EQ(encodeCp1251("\xC0\x80"), "??");      // overlong NUL, byte by byte
    EXPECT_EQ(encodeCp1251("\xED\xA0\x80"), "???"); // a UTF-16 surrogate
}

} // namespace
} // namespace vokarin
