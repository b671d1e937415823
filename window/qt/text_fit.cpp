#include "text_fit.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace vokarin::window {
namespace {

// The space a line edit keeps between its contents edge and its text, on
// each side (fixed in the toolkit, not a style metric).
constexpr int lineEditTextMargin = 2;

} // namespace

int widthShowingWholeText(const QLineEdit* edit) {
    QStyle* style = edit->style();
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth =
        edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    const QRect contents = style->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    const int chrome = edit->width() - contents.width() + margins.left() + margins.right() +
                       2 * lineEditTextMargin;
    // With the cursor at the start (and hidden, in a read-only box) the edit
    // draws its text from the left edge: all of it shows when it fits there.
    const qreal text = QFontMetricsF(edit->font()).horizontalAdvance(edit->text());
    return chrome + qRound(text);
}

void widenToText(QLineEdit* edit, QRect designed, int limitX) {
    edit->setGeometry(designed);
    edit->setGeometry(widenedToFit(designed, widthShowingWholeText(edit), limitX));
}

} // namespace vokarin::window
