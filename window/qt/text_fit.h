#pragma once

#include <QRect>
#include <algorithm>

class QLineEdit;

namespace vokarin::window {

// The geometry of a box designed at designed that needs neededWidth to show
// its text: the designed one while the text fits it; otherwise that wide, on
// the designed row, keeping the designed left edge unless that would reach
// past limitX (where the next control begins), then moved left as far as
// needed, never past 0. Only a text wider than 0..limitX is still cut.
constexpr QRect widenedToFit(QRect designed, int neededWidth, int limitX) {
    if (neededWidth <= designed.width()) {
        return designed;
    }
    const int width = std::min(neededWidth, limitX);
    const int x = std::max(0, std::min(designed.x(), limitX - width));
    return {x, designed.y(), width, designed.height()};
}

// The width a line edit needs to show its whole text with its cursor at the
// start: the text in the edit's font, the edit's inner margins and its frame
// as the style draws it.
int widthShowingWholeText(const QLineEdit* edit);

// Gives a line edit designed at designed the geometry widenedToFit gives for
// its current text.
void widenToText(QLineEdit* edit, QRect designed, int limitX);

} // namespace vokarin::window
