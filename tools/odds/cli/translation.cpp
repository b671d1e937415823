#include "tools/odds/cli/translation.h"

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <libintl.h>
#include <system_error>

namespace vokarin::odds {
namespace {

// Where the catalogues are: the build tree's beside a tool that runs from
// the build tree, the installed ones otherwise.
std::string catalogueDirectory() {
    std::error_code error;
    const std::filesystem::path running = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path built =
        std::filesystem::weakly_canonical(VOKARIN_ODDS_BUILD_DIR, error);
    if (!running.empty() && running.parent_path() == built) {
        return VOKARIN_ODDS_BUILD_LOCALEDIR;
    }
    return VOKARIN_ODDS_LOCALEDIR;
}

} // namespace

void useEnvironmentLanguage() {
    useEnvironmentLanguage(catalogueDirectory());
}

void useEnvironmentLanguage(const std::string& catalogues) {
    std::setlocale(LC_ALL, "");
    // The C library keeps writing numbers in the C form: the JSON and the
    // chart need it, and the text report localises its numbers itself.
    std::setlocale(LC_NUMERIC, "C");
    bindtextdomain(textDomain, catalogues.c_str());
    // The texts are put together, wrapped and padded in UTF-8 and converted
    // to the locale's own set only as they are written out (see forLocale).
    bind_textdomain_codeset(textDomain, "UTF-8");
    textdomain(textDomain);
}

const char* tr(const char* english) {
    return dgettext(textDomain, english);
}

const char* trn(const char* one, const char* many, std::int64_t count) {
    // The plural rules look at the last digits; a count past what the C
    // library takes keeps them.
    const std::uint64_t size =
        count < 0 ? 0 - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    return dngettext(textDomain, one, many, static_cast<unsigned long>(size));
}

} // namespace vokarin::odds
