#pragma once

#include <cstdint>
#include <string>

namespace vokarin::odds {

// The message catalogue of the tool's texts.
inline constexpr const char* textDomain = "vokarin-odds";

// Chooses the language of the tool's texts from the environment (LANGUAGE,
// LC_ALL, LC_MESSAGES, LANG) and binds the catalogue: the build tree's when
// the tool runs from there, else the installed one. Numbers printed through
// the C library stay in the C form; the text report formats them for the
// locale itself (see NumberStyle).
void useEnvironmentLanguage();
// As useEnvironmentLanguage, with the catalogues in the folder `catalogues`.
void useEnvironmentLanguage(const std::string& catalogues);

// The text in the chosen language; the English text itself when the
// catalogue has none. `tr` is also the keyword the catalogue's texts are
// extracted by.
const char* tr(const char* english);

// The form of a text with a count in it that `count` asks for in the chosen
// language (Russian has three: 1 and 21 spin, 2 and 22 spins, 5, 11 and 25
// spins of another ending); `one` or `many` when the catalogue has none.
// The sign of `count` does not change its form. `trn` is the keyword the
// two texts are extracted by.
const char* trn(const char* one, const char* many, std::int64_t count);

} // namespace vokarin::odds
