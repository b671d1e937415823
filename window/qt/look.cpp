#include "look.h"

#include "font_choice.h"
#include "font_format.h"

#include <QFontDatabase>
#include <QStringList>

namespace vokarin::window {
namespace {

// Of two foundries that ship the same family, the OpenType font first: it is
// the one the system's font configuration matches, and of the same design as
// the Type 1 font beside it. Scalable fonts come before bitmap ones.
int fontRank(const QString& family, const QString& foundry) {
    const QString listed = QStringLiteral("%1 [%2]").arg(family, foundry);
    return (hasOpenTypeFont(family, foundry) ? 2 : 0) +
           (QFontDatabase::isSmoothlyScalable(listed) ? 1 : 0);
}

// One exact family rather than a list: given several, the toolkit asks the
// platform for the fallbacks of each font at every size it loads.
template <typename Names> QString standIn(const Names& wanted) {
    QStringList names;
    for (const std::string_view name : wanted) {
        names << QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    return pickInstalledFamily(names, QFontDatabase::families(), fontRank);
}

} // namespace

std::optional<QColor> colourOf(window_design::Paint paint) {
    if (const auto rgb = window_design::rgbOf(paint)) {
        return QColor(rgb->red, rgb->green, rgb->blue);
    }
    return std::nullopt;
}

const QString& sansFamily() {
    static const QString family = standIn(window_design::sansStandIns);
    return family;
}

const QString& palatinoFamily() {
    static const QString family = standIn(window_design::palatinoStandIns);
    return family;
}

QFont fontOf(const window_design::Font& design) {
    const bool sans = design.face == window_design::Face::sans;
    QFont font;
    font.setFamily(sans ? sansFamily() : palatinoFamily());
    font.setStyleHint(sans ? QFont::SansSerif : QFont::Serif);
    // A character height in Windows terms is the em size without the
    // internal leading, which is what Qt's pixel size means; pixels here are
    // logical ones, so the whole window scales with the screen's device
    // pixel ratio.
    font.setPixelSize(design.pixelHeight);
    font.setBold(design.bold);
    return font;
}

} // namespace vokarin::window
