#pragma once

#include <string>
#include <string_view>

namespace vokarin::odds {

// The character set the environment's locale writes text in (LC_CTYPE, as
// nl_langinfo(CODESET) names it). Needs the locale set by setlocale first.
std::string localeCharset();

// `text` converted from the character set `from` to `to`. A character `to`
// cannot show is written as its nearest form there ("±" as "+/-" in ASCII,
// a narrow no-break space as a space), or "?" where it has none; a byte
// that is not text in `from` becomes "?". Unchanged when the two sets are
// one or when no conversion between them is known.
std::string convertCharset(std::string_view text, const std::string& from, const std::string& to);

// The tool's own UTF-8 text as the terminal of the environment's locale
// shows it: converted to a locale's 8-bit set such as CP1251, unchanged
// under UTF-8 and under the C locale, which names no set of its own.
std::string forLocale(std::string_view utf8);

} // namespace vokarin::odds
