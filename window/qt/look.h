#pragma once

#include "window/common/design.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

namespace vokarin::window {

// A palette colour of the design; nothing for a system colour, which the
// toolkit's palette already holds.
std::optional<QColor> colourOf(window_design::Paint paint);

// The installed families that stand in for "MS Sans Serif" and "Palatino
// Linotype": the font itself where it is installed, else the first of the
// design's stand-ins that is, each as one exact name of the font database
// (with its foundry where two foundries ship it, the OpenType font
// preferred). Chosen once per run, on the first call, which needs the
// QGuiApplication.
const QString& sansFamily();
const QString& palatinoFamily();

// A font of the design. Where no stand-in is installed the platform
// substitutes one of the same kind (sans or serif).
QFont fontOf(const window_design::Font& design);

} // namespace vokarin::window
