// The tool in the player's language: Russian texts and Russian numbers in
// the text report under a Russian locale, the JSON always in the C form.
#include "support/temp_dir.h"
#include "tool_run.h"
#include "tools/odds/cli/charset.h"
#include "tools/odds/cli/translation.h"
#include "tools/odds/report/text_format.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

namespace vokarin::odds {
namespace {

using tooltest::runTool;
using tooltest::runToolFlat;
using tooltest::ToolRun;

// The ru_RU.UTF-8 locale, compiled into the build tree for the tests so
// that they need no locale installed on the machine.
const std::string russian = std::string("LOCPATH=") + VOKARIN_TEST_LOCPATH + " LANG=ru_RU.UTF-8";
// U+202F NARROW NO-BREAK SPACE, the digit group mark of ru_RU.
const std::string group = "\u202f";

TEST(NumberStyle, RewritesTheCFormInTheLocalesMarks) {
    const NumberStyle ru{",", group, 3};
    EXPECT_EQ(localiseNumber("-1234567.891", ru), "-1" + group + "234" + group + "567,891");
    EXPECT_EQ(localiseNumber("123456", ru), "123" + group + "456");
    EXPECT_EQ(localiseNumber("1000", ru), "1" + group + "000");
    EXPECT_EQ(localiseNumber("999.5", ru), "999,5");
    EXPECT_EQ(localiseNumber("5.5e-20", ru), "5,5e-20");
    EXPECT_EQ(localiseNumber("+0.912", ru), "+0,912");
    EXPECT_EQ(localiseNumber("inf", ru), "inf");
    EXPECT_EQ(localiseNumber("1234567.891", NumberStyle{}), "1234567.891");
}

TEST(WrapText, BreaksAtSpacesByCharactersNotBytes) {
    // Ten Cyrillic letters are twenty bytes but ten characters.
    EXPECT_EQ(wrapText("  абвгдеёжзи абв", 16, "  "), "  абвгдеёжзи абв");
    EXPECT_EQ(wrapText("  абвгдеёжзи абвг", 16, "  "), "  абвгдеёжзи\n  абвг");
    EXPECT_EQ(wrapText("  averyveryverylongword x", 10, "  "), "  averyveryverylongword\n  x");
    EXPECT_EQ(padRight("ёж", 4), "ёж  ");
}

TEST(RussianLocale, TheTextReportIsInRussianWithRussianNumbers) {
    const ToolRun run = runToolFlat("--checks 1e4 --no-session", russian);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Vokarin: как платит автомат"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Коротко"), std::string::npos);
    EXPECT_NE(run.out.find("возврат игроку (на монету) 0,703270"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("выручка на 1" + group + "000 спинов 296,730"), std::string::npos);
    EXPECT_NE(run.out.find("розыгрыш лица, 10 ячеек"), std::string::npos);
    EXPECT_EQ(run.out.find("0.703270"), std::string::npos);
    EXPECT_EQ(run.out.find("In short"), std::string::npos);
    // Grouped digits: the checks' spins.
    EXPECT_NE(run.out.find("10" + group + "000 спинов"), std::string::npos) << run.out;
}

TEST(RussianLocale, TheMachineReportGroupsTheTakings) {
    vokarin::odds::tooltest::ToolRun run;
    const std::string folder = vokarin::odds::tooltest::processFolder() + "odds_russian_machine";
    std::filesystem::create_directories(folder);
    {
        std::ofstream(folder + "/data.dm") << "1234567";
        std::ofstream(folder + "/via.pb") << "87";
    }
    run = runToolFlat("--machine " + folder, russian);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Выручка автомата («data.dm»): 1" + group + "234" + group + "567 монет"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("вероятностью 1,16%"), std::string::npos) << run.out;
    std::filesystem::remove_all(folder);
}

// The tool's catalogue in this process, under ru_RU.UTF-8; the C locale
// again afterwards, so that the tests after it in the same process speak
// English.
class RussianCatalogue : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LOCPATH", VOKARIN_TEST_LOCPATH, 1);
        setenv("LC_ALL", "ru_RU.UTF-8", 1);
        unsetenv("LANGUAGE");
        useEnvironmentLanguage(VOKARIN_TEST_CATALOGUES);
        ASSERT_STREQ(tr("In short"), "Коротко") << "the catalogue is not in use";
    }
    void TearDown() override {
        unsetenv("LC_ALL");
        unsetenv("LOCPATH");
        std::setlocale(LC_ALL, "C");
    }
};

struct RussianCount {
    std::int64_t n;
    const char* sessions; // nominative, with the verb agreeing
    const char* coins;    // instrumental
    const char* takings;  // nominative after a colon
};

TEST_F(RussianCatalogue, CountsTakeTheFormTheirLastDigitsAskFor) {
    for (const RussianCount& c : {
             RussianCount{1, "смоделирован 1 сеанс", "с 1 монетой", "1 монета"},
             RussianCount{2, "смоделировано 2 сеанса", "с 2 монетами", "2 монеты"},
             RussianCount{5, "смоделировано 5 сеансов", "с 5 монетами", "5 монет"},
             RussianCount{11, "смоделировано 11 сеансов", "с 11 монетами", "11 монет"},
             RussianCount{21, "смоделирован 21 сеанс", "с 21 монетой", "21 монета"},
             RussianCount{22, "смоделировано 22 сеанса", "с 22 монетами", "22 монеты"},
             RussianCount{25, "смоделировано 25 сеансов", "с 25 монетами", "25 монет"},
             // Takings may be negative: the sign leaves the form as it is.
             RussianCount{-21, "", "", "-21 монета"},
         }) {
        const std::string n = std::to_string(c.n);
        if (*c.sessions != '\0') {
            EXPECT_EQ(
                format(trn("simulated, %s session", "simulated, %s sessions", c.n), n.c_str()),
                c.sessions);
            EXPECT_EQ(format(trn("with %s coin", "with %s coins", c.n), n.c_str()), c.coins);
        }
        const std::string takings =
            format(trn("  Takings so far (\"data.dm\"): %s coin, what the machine has taken in "
                       "less what it has paid out.",
                       "  Takings so far (\"data.dm\"): %s coins, what the machine has taken in "
                       "less what it has paid out.",
                       c.n),
                   n.c_str());
        EXPECT_NE(takings.find(std::string(": ") + c.takings + " — "), std::string::npos)
            << takings;
    }
}

// Under ru_RU.CP1251 the whole report is in that code page, its digit group
// mark too: read back as UTF-8 it is the ru_RU.UTF-8 report, save that
// locale's narrow no-break space, which CP1251 writes as its no-break space.
TEST(RussianLocale, AnEightBitLocaleGetsTheReportInItsOwnCodePage) {
    vokarin::support::TempDir folder;
    folder.write("data.dm", "1234567");
    folder.write("via.pb", "87");
    const std::string locpath = std::string("LOCPATH=") + VOKARIN_TEST_LOCPATH;
    const ToolRun utf8 = runTool("--machine " + folder.path().string(), russian);
    const ToolRun cp1251 =
        runTool("--machine " + folder.path().string(), locpath + " LANG=ru_RU.CP1251");
    ASSERT_EQ(utf8.status, 0) << utf8.err;
    ASSERT_EQ(cp1251.status, 0) << cp1251.err;
    // Strictly CP1251: its one undefined byte would fail the conversion.
    const std::string back = convertCharset(cp1251.out, "CP1251", "UTF-8");
    EXPECT_EQ(back.find('?'), std::string::npos) << back;
    std::string expected = utf8.out;
    for (std::size_t at = expected.find(group); at != std::string::npos;
         at = expected.find(group, at)) {
        expected.replace(at, group.size(), "\u00a0");
    }
    EXPECT_EQ(back, expected);
    EXPECT_NE(back.find("1\u00a0234\u00a0567 монет"), std::string::npos) << back;
}

TEST(RussianLocale, TheJsonStaysInTheCForm) {
    const ToolRun run = runTool("--checks 1e4 --no-session --json -", russian);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_NEAR(j["longRun"]["returnToPlayer"].get<double>(), 0.7032701668, 1e-10);
    EXPECT_NE(run.out.find("\"returnToPlayer\": 0.70327"), std::string::npos);
    EXPECT_FALSE(std::regex_search(run.out, std::regex("[0-9],[0-9]")));
    EXPECT_EQ(run.out.find(group), std::string::npos);
    // The names in it are data, not text for the reader.
    EXPECT_NE(run.out.find("\"face draw, 10 cells\""), std::string::npos);
}

TEST(RussianLocale, HelpIsInRussianAndLanguageAloneChoosesIt) {
    const ToolRun help = runToolFlat("--help", russian);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Использование: vokarin-odds"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("Счётчик шансов — это число в файле «via.pb»"), std::string::npos);
    // LANGUAGE picks the texts even where the locale is C.UTF-8; numbers stay C.
    const ToolRun run = runToolFlat("--checks 0 --no-session", "LANG=C.UTF-8 LANGUAGE=ru");
    EXPECT_NE(run.out.find("Коротко"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("0.703270"), std::string::npos);
    // And English where nothing asks for another language.
    const ToolRun english = runTool("--checks 0 --no-session");
    EXPECT_NE(english.out.find("In short"), std::string::npos);
}

} // namespace
} // namespace vokarin::odds
