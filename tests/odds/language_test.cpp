// The tool in the player's language: Russian texts and Russian numbers in
// the text report under a Russian locale, the JSON always in the C form.
#include "tool_run.h"
#include "tools/odds/text_format.h"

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
    const std::string folder = ::testing::TempDir() + "odds_russian_machine";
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
