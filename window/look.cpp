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
QString standIn(const QStringList& wanted) {
    return pickInstalledFamily(wanted, QFontDatabase::families(), fontRank);
}

// A character height in Windows terms is the em size without the internal
// leading, which is what Qt's pixel size means; pixels here are logical ones,
// so the whole window scales with the screen's device pixel ratio.
QFont fontOf(const QString& family, QFont::StyleHint hint, int pixelSize) {
    QFont font;
    font.setFamily(family);
    // Where no wanted family is installed, the platform substitutes a font
    // of this kind.
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

const QString& sansFamily() {
    // Liberation Sans and Arimo share Arial's metrics, the nearest free match
    // for the widths the window was laid out with.
    static const QString family =
        standIn({"MS Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"});
    return family;
}

const QString& palatinoFamily() {
    // P052 is URW's Palatino and carries Cyrillic; TeX Gyre Pagella is the
    // same design without it.
    static const QString family = standIn({"Palatino Linotype", "P052", "TeX Gyre Pagella",
                                           "URW Palladio L", "Palatino", "Book Antiqua"});
    return family;
}

QFont sansFont(int pixelSize) {
    return fontOf(sansFamily(), QFont::SansSerif, pixelSize);
}

QFont windowFont() {
    return sansFont(11);
}

QFont palatinoBoldFont(int pixelSize) {
    QFont font = fontOf(palatinoFamily(), QFont::Serif, pixelSize);
    font.setBold(true);
    return font;
}

} // namespace vokarin::window
