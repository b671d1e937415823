#pragma once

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

// The text in the chosen language; the English text itself when the
// catalogue has none. `tr` is also the keyword the catalogue's texts are
// extracted by.
const char* tr(const char* english);

// Marks a text for the catalogue where it is written; tr translates it where
// it is shown.
constexpr const char* trLater(const char* english) {
    return english;
}

} // namespace vokarin::odds
