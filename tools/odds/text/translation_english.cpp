// The tool's texts where no message catalogue can be had (the Windows
// build, which has no gettext): always the English texts.
#include "tools/odds/text/translation.h"

#include <clocale>

namespace vokarin::odds {

void useEnvironmentLanguage() {
    // Numbers printed through the C library stay in the C form; the text
    // report formats them for the locale itself.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
}

const char* tr(const char* english) {
    return english;
}

const char* trn(const char* one, const char* many, std::int64_t count) {
    return count == 1 || count == -1 ? one : many;
}

} // namespace vokarin::odds
