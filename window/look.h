#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace vokarin::window {

// Colours of the standard sixteen-colour palette the window is painted in.
inline QColor teal() {
    return {0, 128, 128};
}
inline QColor olive() {
    return {128, 128, 0};
}
inline QColor navy() {
    return {0, 0, 128};
}
inline QColor purple() {
    return {128, 0, 128};
}
inline QColor red() {
    return {255, 0, 0};
}
inline QColor white() {
    return {255, 255, 255};
}
inline QColor black() {
    return {0, 0, 0};
}

// The installed families that stand in for "MS Sans Serif" and "Palatino
// Linotype": the font itself where it is installed, else the nearest free
// one, each as one exact name of the font database (with its foundry where
// two foundries ship it, the OpenType font preferred). Chosen once per run,
// on the first call, which needs the QGuiApplication.
const QString& sansFamily();
const QString& palatinoFamily();

// "MS Sans Serif" at the given character height in pixels, regular. Where it
// is missing, a sans with Arial's widths keeps the texts inside their boxes.
QFont sansFont(int pixelSize);

// The window's default font: the sans at 11 pixels (8 points at 96 dpi).
QFont windowFont();

// "Palatino Linotype" at the given character height, bold, falling back to
// the free Palatino designs and then to any serif.
QFont palatinoBoldFont(int pixelSize);

} // namespace vokarin::window
