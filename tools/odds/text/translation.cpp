#include "tools/odds/text/translation.h"

#include <clocale>
#include <cstdint>
#include <filesystem>
#include <libintl.h>
#include <system_error>

namespace vokarin::odds {
namespace {

// Where the catalogues are, found from the tool's own file: the folder
// "locale" beside it, where the build puts them, else "share/locale" beside
// the folder it is installed in (/usr/games/../share/locale). The installed
// folder the build was configured for when the tool's file is unknown.
std::string catalogueDirectory() {
    std::error_code error;
    const std::filesystem::path tool = std::filesystem::read_symlink("/proc/self/exe", error);
    if (tool.empty()) {
        return VOKARIN_ODDS_LOCALEDIR;
    }
    const std::filesystem::path beside = tool.parent_path() / "locale";
    if (std::filesystem::is_directory(beside, error)) {
        return beside.string();
    }
    return (tool.parent_path().parent_path() / "share" / "locale").string();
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
