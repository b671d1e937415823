#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace vokarin::odds {

// printf into a string, in the C library's current numeric form.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// How a locale writes numbers: the decimal mark and the digit group mark
// (empty: no grouping) with the size of a group.
struct NumberStyle {
    std::string decimalPoint = ".";
    std::string groupSeparator;
    std::size_t groupSize = 3;
};

// The numeric conventions of the environment's locale (LC_ALL, LC_NUMERIC,
// LANG), its marks in UTF-8; where the locale groups no digits (the C
// locale, or one unknown), groups of three marked "," beside a decimal
// point "." and a no-break space beside any other. Sets and restores the
// process's numeric and character-type locales, so it is called before any
// other thread starts.
NumberStyle environmentNumberStyle();

// A number written in the C form ("-1234567.891", "5.5e-20") rewritten in
// `style`: the decimal mark replaced and the integer digits grouped. Text
// that is not a number stays as it is.
std::string localiseNumber(std::string_view cNumber, const NumberStyle& style);

// The decimals that write an estimate whose 95% interval is value ±
// `halfWidth` to the interval's first two significant digits: 5 for 0.00012,
// 0 for 12 or more. `usual` for a half-width of 0 (an exact figure) or one
// that is not a finite number.
int intervalDecimals(double halfWidth, int usual);

// The text broken at spaces into lines of at most `width` characters (UTF-8
// code points) where the words allow, every line after the first starting
// with `indent`. The text's own leading spaces stay on its first line.
std::string wrapText(std::string_view text, std::size_t width, std::string_view indent);

// A path in the UTF-8 the tool's texts are written in, whatever the
// system's own form of paths (UTF-16 on Windows).
std::string pathText(const std::filesystem::path& path);

// The width of the text in characters (UTF-8 code points).
std::size_t textWidth(std::string_view text);

// The text followed by spaces up to `width` characters (UTF-8 code points).
std::string padRight(std::string_view text, std::size_t width);

} // namespace vokarin::odds
