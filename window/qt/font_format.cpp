/*
 * Asks fontconfig which file formats a foundry's family comes in, and answers yes at the first
 * TrueType or CFF one. The query is a pattern of family and foundry, and the deleters free each
 * fontconfig object on every return path. Built without fontconfig, the function answers false.
 */
#include "font_format.h"

#ifdef VOKARIN_HAVE_FONTCONFIG
#include <QByteArray>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <memory>
#endif

namespace vokarin::window {

#ifdef VOKARIN_HAVE_FONTCONFIG

namespace {

struct PatternFree {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetFree {
    void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
struct FontSetFree {
    void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};

// fontconfig's names for the outline formats of OpenType files; a Type 1
// font is "Type 1", bitmap fonts "PCF" or "BDF".
bool isOpenTypeFormat(const char* format) {
    // The whole name must match, case included: "CFF" passes, "PCF" and "Type 1" do not.
    return std::strcmp(format, "TrueType") == 0 || std::strcmp(format, "CFF") == 0;
}

} // namespace

bool hasOpenTypeFont(const QString& family, const QString& foundry) {
    const QByteArray familyName = family.toUtf8();
    const QByteArray foundryName = foundry.toUtf8();
    const std::unique_ptr<FcPattern, PatternFree> pattern(FcPatternCreate());
    // Only the format is requested, so the listed patterns carry nothing else. The null ends a
    // variable argument list, where it must have pointer type, hence the cast.
    const std::unique_ptr<FcObjectSet, ObjectSetFree> objects(
        FcObjectSetBuild(FC_FONTFORMAT, static_cast<char*>(nullptr)));
    // The order matters: both pointers are checked before the pattern is filled. A zero from
    // FcPatternAddString means the value was not added, and a query lacking it would match other
    // families or foundries.
    if (!pattern || !objects ||
        (FcPatternAddString(pattern.get(), FC_FAMILY,
                            reinterpret_cast<const FcChar8*>(familyName.constData())) == 0) ||
        (FcPatternAddString(pattern.get(), FC_FOUNDRY,
                            reinterpret_cast<const FcChar8*>(foundryName.constData())) == 0)) {
        return false;
    }
    // Lists the fonts without substituting anything: only the files there are.
    const std::unique_ptr<FcFontSet, FontSetFree> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts) {
        return false;
    }
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* format = nullptr;
        // The string stays the property of the listed pattern, so it is not freed here and is
        // valid only while fonts lives. With "Type 1" listed before "CFF", the first round goes on
        // and the second returns true.
        if (FcPatternGetString(fonts->fonts[i], FC_FONTFORMAT, 0, &format) == FcResultMatch &&
            isOpenTypeFormat(reinterpret_cast<const char*>(format))) {
            return true;
        }
    }
    return false;
}

#else

bool hasOpenTypeFont(const QString&, const QString&) {
    return false;
}

#endif

} // namespace vokarin::window
