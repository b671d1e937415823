#pragma once

#include "window/common/design.h"

#include <QRect>

class QLineEdit;

namespace vokarin::window {

// The fit rule (window_design::widenedToFit) in Qt's types.
constexpr QRect widenedToFit(QRect designed, int neededWidth, int limitX) {
    const window_design::Rect fitted = window_design::widenedToFit(
        {designed.x(), designed.y(), designed.width(), designed.height()}, neededWidth, limitX);
    return {fitted.left, fitted.top, fitted.width, fitted.height};
}

// The width a line edit needs to show its whole text with its cursor at the
// start: the text in the edit's font, the edit's inner margins and its frame
// as the style draws it.
int widthShowingWholeText(const QLineEdit* edit);

// Gives a line edit designed at designed the geometry widenedToFit gives for
// its current text.
void widenToText(QLineEdit* edit, QRect designed, int limitX);

} // namespace vokarin::window
