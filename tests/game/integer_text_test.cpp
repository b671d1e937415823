/*
 * Pins down which texts count as a 32-bit integer and how integers are written back. The table
 * cases go through tryParseInteger, which answers a refusal with nullopt; parseInteger is tested
 * for the GameError it throws instead, whose message quotes the text. The last tests cover
 * formatInteger and the round trip through both directions, including the two ends of the range.
 */
#include "game/game_error.h"
#include "game/integer_text.h"
#include "support/case_name.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace vokarin {
namespace {

struct ParseCase {
    std::string text;
    std::optional<std::int32_t> expected;
};

// The quotes make leading and trailing spaces visible in a failure report.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << "'" << c.text << "'";
}

class IntegerParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(IntegerParse, AcceptsOrRefusesAsTheRulesSay) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(tryParseInteger(c.text), c.expected) << "text: '" << c.text << "'";
}

// Leading zeros do not count towards overflow, so 22 digits may still give 2147483647, while one
// past either end is refused. The lowest value is written as a difference because 2147483648 does
// not fit a 32-bit int. The case names come from the texts, so a text must not appear twice in one
// suite.
INSTANTIATE_TEST_SUITE_P(Decimal, IntegerParse,
                         ::testing::Values(ParseCase{"0", 0}, ParseCase{"107", 107},
                                           ParseCase{"-5", -5}, ParseCase{"+42", 42},
                                           ParseCase{"-0", 0}, ParseCase{"007", 7},
                                           ParseCase{"  42", 42}, ParseCase{"   -13", -13},
                                           ParseCase{"2147483647", 2147483647},
                                           ParseCase{"-2147483648", -2147483647 - 1},
                                           ParseCase{"0000000000002147483647", 2147483647},
                                           ParseCase{"2147483648", std::nullopt},
                                           ParseCase{"-2147483649", std::nullopt},
                                           ParseCase{"99999999999999999999", std::nullopt}),
                         [](const auto& info) { return support::spelledName(info.param.text); });

// Up to eight digits are read as a 32-bit pattern, so $80000000 is the lowest value and $FFFFFFFF
// is -1. Here leading zeros do count: $00000001 is 1, but $000000001 with nine digits is refused.
// A sign before the prefix is refused too, as is a prefix with no digits.
INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, IntegerParse,
    ::testing::Values(ParseCase{"$FF", 255}, ParseCase{"$ff", 255}, ParseCase{"x1F", 31},
                      ParseCase{"X1f", 31}, ParseCase{"0x10", 16}, ParseCase{"0XaB", 171},
                      ParseCase{"  $10", 16}, ParseCase{"$7FFFFFFF", 2147483647},
                      ParseCase{"$80000000", -2147483647 - 1}, ParseCase{"$FFFFFFFF", -1},
                      ParseCase{"$00000001", 1}, ParseCase{"$000000001", std::nullopt},
                      ParseCase{"$100000000", std::nullopt}, ParseCase{"$", std::nullopt},
                      ParseCase{"0x", std::nullopt}, ParseCase{"x", std::nullopt},
                      ParseCase{"-$FF", std::nullopt}, ParseCase{"+$FF", std::nullopt},
                      ParseCase{"$FG", std::nullopt}, ParseCase{"00x10", std::nullopt},
                      ParseCase{"$ FF", std::nullopt}),
    [](const auto& info) { return support::spelledName(info.param.text); });

// Only spaces in front are skipped; a tab in front, or a space or line feed behind, is refused.
// The text with a NUL gives its length of 3 so that it does not end at the NUL, and its literal is
// split because "\02" would be read as one octal escape.
INSTANTIATE_TEST_SUITE_P(
    Refused, IntegerParse,
    ::testing::Values(ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt},
                      ParseCase{"42 ", std::nullopt}, ParseCase{"12abc", std::nullopt},
                      ParseCase{"1,5", std::nullopt}, ParseCase{"1.5", std::nullopt},
                      ParseCase{"+", std::nullopt}, ParseCase{"-", std::nullopt},
                      ParseCase{"- 5", std::nullopt}, ParseCase{"+-5", std::nullopt},
                      ParseCase{"\t42", std::nullopt}, ParseCase{"42\n", std::nullopt},
                      ParseCase{std::string("4\0"
                                            "2",
                                            3),
                                std::nullopt},
                      ParseCase{"١٢", std::nullopt}, ParseCase{"сто", std::nullopt}),
    [](const auto& info) { return support::spelledName(info.param.text); });

// The message must carry the text untouched, with its spaces and even when it is empty.
TEST(IntegerParseMessage, QuotesTheTextAsGiven) {
    for (const std::string text : {"", "  12abc", "сто рублей", "42 "}) {
        try {
            parseInteger(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const GameError& error) {
            EXPECT_EQ(error.what(), "'" + text + "' is not a valid integer value");
        }
    }
}

TEST(IntegerFormat, GivesPlainDecimal) {
    EXPECT_EQ(formatInteger(0), "0");
    EXPECT_EQ(formatInteger(43), "43");
    EXPECT_EQ(formatInteger(-5), "-5");
    EXPECT_EQ(formatInteger(2147483647), "2147483647");
    // The lowest value has no positive counterpart in 32 bits, so its digits cannot be had by
    // simply negating it.
    EXPECT_EQ(formatInteger(-2147483647 - 1), "-2147483648");
}

// What formatInteger writes must be accepted by parseInteger, or a saved counter could not be read
// back.
TEST(IntegerFormat, ParsesBackToTheSameValue) {
    for (const std::int32_t value : {0, 1, -1, 12345, -2147483647 - 1, 2147483647}) {
        EXPECT_EQ(parseInteger(formatInteger(value)), value);
    }
}

} // namespace
} // namespace vokarin
