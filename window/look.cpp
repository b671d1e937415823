#include "look.h"

#include <QStringList>

namespace vokarin::window {
namespace {

// A character height in Windows terms is the em size without the internal
// leading, which is what Qt's pixel size means; pixels here are logical ones,
// so the whole window scales with the screen's device pixel ratio.
QFont fontOf(const QStringList& families, QFont::StyleHint hint, int pixelSize) {
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(hint);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QFont sansFont(int pixelSize) {
    // Liberation Sans and Arimo share Arial's metrics, the nearest free match
    // for the widths the window was laid out with.
    return fontOf({"MS Sans Serif", "Liberation Sans", "Arimo", "DejaVu Sans"}, QFont::SansSerif,
                  pixelSize);
}

QFont windowFont() {
    return sansFont(11);
}

QFont palatinoBoldFont(int pixelSize) {
    // P052 is URW's Palatino and carries Cyrillic; TeX Gyre Pagella is the
    // same design without it.
    QFont font = fontOf({"Palatino Linotype", "P052", "TeX Gyre Pagella", "URW Palladio L",
                         "Palatino", "Book Antiqua"},
                        QFont::Serif, pixelSize);
    font.setBold(true);
    return font;
}

} // namespace vokarin::window
