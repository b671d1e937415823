#include "tools/odds/text/charset.h"

#include <cerrno>
#include <cstdint>
#ifndef _WIN32
#include <iconv.h>
#include <langinfo.h>
#endif

namespace vokarin::odds {
namespace {

bool sameCharset(const std::string& a, const std::string& b) {
    auto simple = [](const std::string& name) {
        std::string out;
        for (const char c : name) {
            if (c != '-' && c != '_') {
                out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            }
        }
        return out;
    };
    return simple(a) == simple(b);
}

} // namespace

#ifdef _WIN32
// Windows: the tool's text stays UTF-8 as it is built (the program sets
// its console to code page 65001 while it runs; the JSON and SVG reports
// are UTF-8 anyway).
std::string localeCharset() {
    return "UTF-8";
}

std::string convertCharset(std::string_view text, const std::string& /*from*/,
                           const std::string& /*to*/) {
    return std::string(text);
}
#else
std::string localeCharset() {
    return nl_langinfo(CODESET);
}

std::string convertCharset(std::string_view text, const std::string& from, const std::string& to) {
    if (sameCharset(from, to)) {
        return std::string(text);
    }
    iconv_t conversion = iconv_open((to + "//TRANSLIT").c_str(), from.c_str());
    // iconv_open fails with (iconv_t)-1.
    if (reinterpret_cast<std::intptr_t>(conversion) == -1) {
        return std::string(text);
    }
    std::string out;
    char buffer[256];
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    while (inLeft > 0) {
        char* next = buffer;
        std::size_t outLeft = sizeof buffer;
        const std::size_t done = iconv(conversion, &in, &inLeft, &next, &outLeft);
        out.append(buffer, static_cast<std::size_t>(next - buffer));
        if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // Not text in `from` (EILSEQ), or cut off at the end (EINVAL):
            // one byte is given up.
            out += '?';
            ++in;
            --inLeft;
        }
    }
    // The end of the output's shift state, for the sets that have one.
    char* next = buffer;
    std::size_t outLeft = sizeof buffer;
    iconv(conversion, nullptr, nullptr, &next, &outLeft);
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    iconv_close(conversion);
    return out;
}
#endif

std::string forLocale(std::string_view utf8) {
    const std::string charset = localeCharset();
    if (sameCharset(charset, "ANSI_X3.4-1968")) {
        return std::string(utf8);
    }
    return convertCharset(utf8, "UTF-8", charset);
}

} // namespace vokarin::odds
