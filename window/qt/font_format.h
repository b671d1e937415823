#pragma once

#include <QString>

namespace vokarin::window {

// Whether `foundry` ships `family` in at least one OpenType file (TrueType or
// CFF outlines), as the system's font configuration lists its files. False
// when it lists none, and on systems without fontconfig. Needs the font
// database loaded (QFontDatabase::families() does it).
bool hasOpenTypeFont(const QString& family, const QString& foundry);

} // namespace vokarin::window
