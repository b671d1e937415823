#include "tools/odds/text/text_format.h"

#include "tools/odds/text/charset.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace vokarin::odds {

std::string format(const char* pattern, ...) {
    va_list args;
    va_start(args, pattern);
    va_list again;
    va_copy(again, args);
    const int size = std::vsnprintf(nullptr, 0, pattern, args);
    va_end(args);
    std::string text(static_cast<std::size_t>(std::max(size, 0)) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), pattern, again);
    va_end(again);
    text.resize(static_cast<std::size_t>(std::max(size, 0)));
    return text;
}

NumberStyle environmentNumberStyle() {
    NumberStyle style;
    // The environment's numeric locale is taken up only long enough to copy
    // its conventions; the process goes on writing numbers the C way. (A
    // locale object of its own, through newlocale, would leak where LOCPATH
    // is set.) Its marks are in its own character set, which its LC_CTYPE
    // names: they are copied as UTF-8, the set the report is put together in.
    const std::string previousNumeric = std::setlocale(LC_NUMERIC, nullptr);
    const std::string previousType = std::setlocale(LC_CTYPE, nullptr);
    bool grouped = false;
    if (const char* found = std::setlocale(LC_NUMERIC, ""); found != nullptr) {
        const std::string numeric = found;
        const std::string charset =
            std::setlocale(LC_CTYPE, numeric.c_str()) != nullptr ? localeCharset() : "UTF-8";
        const std::lconv* conventions = std::localeconv();
        if (conventions->decimal_point[0] != '\0') {
            style.decimalPoint = convertCharset(conventions->decimal_point, charset, "UTF-8");
        }
        // The size of the group nearest the decimal mark; 0 or CHAR_MAX: none.
        const auto group = static_cast<unsigned char>(conventions->grouping[0]);
        if (group > 0 && group != static_cast<unsigned char>(CHAR_MAX) &&
            conventions->thousands_sep[0] != '\0') {
            style.groupSeparator = convertCharset(conventions->thousands_sep, charset, "UTF-8");
            style.groupSize = static_cast<std::size_t>(group);
            grouped = true;
        }
    }
    std::setlocale(LC_CTYPE, previousType.c_str());
    std::setlocale(LC_NUMERIC, previousNumeric.c_str());
    // A locale that groups no digits (the C locale) still gets its long
    // numbers grouped, in threes, the English way beside a decimal point.
    if (!grouped) {
        style.groupSeparator = style.decimalPoint == "." ? "," : "\u00a0";
        style.groupSize = 3;
    }
    return style;
}

std::string localiseNumber(std::string_view cNumber, const NumberStyle& style) {
    std::size_t i = 0;
    std::string out;
    if (i < cNumber.size() && (cNumber[i] == '-' || cNumber[i] == '+')) {
        out += cNumber[i++];
    }
    const std::size_t digitsStart = i;
    while (i < cNumber.size() && (std::isdigit(static_cast<unsigned char>(cNumber[i])) != 0)) {
        ++i;
    }
    const std::size_t digits = i - digitsStart;
    if (digits == 0) {
        return std::string(cNumber);
    }
    for (std::size_t k = 0; k < digits; ++k) {
        if (k > 0 && !style.groupSeparator.empty() && (digits - k) % style.groupSize == 0) {
            out += style.groupSeparator;
        }
        out += cNumber[digitsStart + k];
    }
    if (i < cNumber.size() && cNumber[i] == '.') {
        out += style.decimalPoint;
        ++i;
    }
    out += cNumber.substr(i);
    return out;
}

int intervalDecimals(double halfWidth, int usual) {
    if (!(halfWidth > 0) || !std::isfinite(halfWidth)) {
        return usual;
    }
    // Two significant digits: 0.00123 has its first at the third decimal.
    const int first = -static_cast<int>(std::floor(std::log10(halfWidth)));
    return std::clamp(first + 1, 0, 17);
}

namespace {

std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

std::string wrapText(std::string_view text, std::size_t width, std::string_view indent) {
    const std::size_t lead = text.find_first_not_of(' ');
    if (lead == std::string_view::npos) {
        return std::string(text);
    }
    std::string out(text.substr(0, lead));
    std::size_t column = lead;
    bool lineHasWord = false;
    std::size_t i = lead;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find(' ', i), text.size());
        const std::string_view word = text.substr(i, end - i);
        const std::size_t length = codePoints(word);
        if (lineHasWord && column + 1 + length > width) {
            out += "\n";
            out += indent;
            column = codePoints(indent);
        } else if (lineHasWord) {
            out += ' ';
            ++column;
        }
        out += word;
        column += length;
        lineHasWord = true;
        i = text.find_first_not_of(' ', end);
        if (i == std::string_view::npos) {
            break;
        }
    }
    return out;
}

std::size_t textWidth(std::string_view text) {
    return codePoints(text);
}

std::string padRight(std::string_view text, std::size_t width) {
    const std::size_t length = codePoints(text);
    std::string out(text);
    if (length < width) {
        out.append(width - length, ' ');
    }
    return out;
}

std::string pathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

} // namespace vokarin::odds
