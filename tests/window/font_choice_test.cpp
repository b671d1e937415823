// Choosing the one installed family that stands in for a font.

#include "window/qt/font_choice.h"

#include <gtest/gtest.h>
#include <map>
#include <ostream>

namespace vokarin::support {
namespace {

using window::pickInstalledFamily;

// One row of the table: the arguments for pickInstalledFamily, the ranks its callback answers
// with, and the family expected back.
struct ChoiceCase {
    // Also becomes the suffix of the test's name, so it must be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    QStringList wanted;
    // As a font database lists them: a bare family, or a family with its foundry in square
    // brackets, such as "P052 [urw]".
    QStringList installed;
    // Rank of each foundry; unlisted ones rank 0.
    std::map<QString, int> ranks;
    // Spelled as in the installed list, foundry included; where nothing matches, it is the first
    // wanted name.
    const char* chosen;
};

// Named by the case alone, so that the test's name is the same in every build.
void PrintTo(const ChoiceCase& row, std::ostream* out) {
    *out << row.name;
}

class FontChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(FontChoiceTest, PicksTheInstalledStandIn) {
    const ChoiceCase& row = GetParam();
    QStringList ranked;
    // Answers from the row's table and notes each question, so that a failure shows which families
    // and foundries were compared.
    const auto rank = [&](const QString& family, const QString& foundry) {
        ranked << family + QLatin1Char('/') + foundry;
        // Looked up with find because the row is const and operator[] would insert a missing
        // foundry.
        const auto found = row.ranks.find(foundry);
        return found == row.ranks.end() ? 0 : found->second;
    };
    EXPECT_EQ(pickInstalledFamily(row.wanted, row.installed, rank).toStdString(), row.chosen)
        << "ranked: " << ranked.join(QStringLiteral(", ")).toStdString();
}

// The order matters to the rows below: P052 is preferred to TeX Gyre Pagella even where the latter
// is listed first.
const QStringList palatino{"Palatino Linotype", "P052", "TeX Gyre Pagella"};

// Family order comes before foundry rank: gust ranks 3 and urw 0, yet "P052 [urw]" wins because
// P052 is wanted earlier. Rank only decides within one family, so UKWN at 3 beats urw at 1
// although it is listed second, and equal ranks leave the first listed. Names match without regard
// to case, but "P052 Extra", "P052X [urw]", an unclosed bracket and empty brackets do not count as
// P052, and the choice moves on to DejaVu Sans.
INSTANTIATE_TEST_SUITE_P(
    Families, FontChoiceTest,
    ::testing::Values(ChoiceCase{"TheFontItselfWhereInstalled",
                                 palatino,
                                 {"DejaVu Sans", "TeX Gyre Pagella", "P052", "Palatino Linotype"},
                                 {},
                                 "Palatino Linotype"},
                      ChoiceCase{"TheFirstWantedOfThoseInstalled",
                                 palatino,
                                 {"DejaVu Sans", "TeX Gyre Pagella", "P052"},
                                 {},
                                 "P052"},
                      ChoiceCase{"TheLastWantedWhenOnlyItIsInstalled",
                                 palatino,
                                 {"DejaVu Sans", "TeX Gyre Pagella"},
                                 {},
                                 "TeX Gyre Pagella"},
                      ChoiceCase{"AsTheDatabaseSpellsIt", {"p052"}, {"P052"}, {}, "P052"},
                      ChoiceCase{"OfTwoFoundriesTheHigherRanked",
                                 palatino,
                                 {"P052 [urw]", "P052 [UKWN]", "TeX Gyre Pagella"},
                                 {{"UKWN", 3}, {"urw", 1}},
                                 "P052 [UKWN]"},
                      ChoiceCase{"OfTwoEqualFoundriesTheFirstListed",
                                 palatino,
                                 {"P052 [urw]", "P052 [UKWN]"},
                                 {{"UKWN", 1}, {"urw", 1}},
                                 "P052 [urw]"},
                      ChoiceCase{
                          "AFoundryOfALaterFamilyNeverWins",
                          palatino,
                          {"TeX Gyre Pagella [gust]", "TeX Gyre Pagella [other]", "P052 [urw]"},
                          {{"gust", 3}},
                          "P052 [urw]"},
                      ChoiceCase{"ALongerNameIsAnotherFamily",
                                 {"P052", "DejaVu Sans"},
                                 {"P052 Extra", "P052X [urw]", "P052 [", "P052 []", "DejaVu Sans"},
                                 {},
                                 "DejaVu Sans"},
                      ChoiceCase{"NoneInstalledKeepsTheFontForThePlatformToSubstitute",
                                 {"MS Sans Serif", "Liberation Sans", "Arimo"},
                                 {"DejaVu Sans", "DejaVu Serif"},
                                 {},
                                 "MS Sans Serif"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace vokarin::support
