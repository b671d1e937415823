#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vokarin::window {

// How much a font of an installed family is to be preferred; only compared
// between the foundries that ship the same family.
using FontRank = std::function<int(const QString& family, const QString& foundry)>;

// The one installed family that stands in for a font. `wanted` lists family
// names in order of preference; `installed` is the font database's list of
// families, where a family that several foundries ship appears once per
// foundry as "Family [foundry]". Returns the first wanted family that is
// installed, written exactly as the database lists it: of several foundries
// the one `rank` rates highest, the first listed among equals. When none is
// installed, returns the first wanted name unchanged, for the platform's own
// substitution to replace. Names compare case-insensitively.
QString pickInstalledFamily(const QStringList& wanted, const QStringList& installed,
                            const FontRank& rank);

} // namespace vokarin::window
