#include "stake_dialog.h"

#include "fixed_frame.h"
#include "qt_text.h"
#include "screen_placement.h"
#include "window/common/window_texts.h"

#include <QDialog>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vokarin::window {
namespace {

namespace texts = window_texts;

const QString defaultAnswer = qtText(texts::stakeDefault);
constexpr int maxAnswerLength = static_cast<int>(texts::stakeMaxLength);

// The same font, named by the installed family it resolves to rather than by
// an alias such as "Sans Serif": for an alias the toolkit asks the system for
// fallbacks once per script it meets, and the prompt's Cyrillic would add a
// second query to the one the window's empty pay table documents made.
QFont byResolvedFamily(QFont font) {
    font.setFamily(QFontInfo(font).family());
    return font;
}

class StakeDialog final : public QDialog {
public:
    StakeDialog() {
        setWindowTitle(qtText(texts::stakeTitle));
        setFont(byResolvedFamily(font()));

        auto* prompt = new QLabel(qtText(texts::stakePrompt), this);
        prompt->setTextFormat(Qt::PlainText);

        answer_ = new QLineEdit(defaultAnswer, this);
        answer_->setObjectName(QStringLiteral("answer"));
        answer_->setMaxLength(maxAnswerLength);
        answer_->selectAll();
        prompt->setBuddy(answer_);

        // Plain buttons rather than a button box, so that the texts are
        // exactly "OK" and "Cancel" whatever the desktop's language.
        auto* ok = new QPushButton(qtText(texts::okCaption), this);
        ok->setObjectName(QStringLiteral("ok"));
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
        auto* cancel = new QPushButton(qtText(texts::cancelCaption), this);
        cancel->setObjectName(QStringLiteral("cancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        buttons->addStretch();

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(prompt);
        layout->addWidget(answer_);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        dropMaximise(this);
        // Wide enough for the title where the toolkit draws the title bar.
        const QMargins margins = layout->contentsMargins();
        const int titleRoom = clientWidthForTitle(*this) - margins.left() - margins.right();
        prompt->setMinimumWidth(std::max(prompt->minimumWidth(), titleRoom));

        answer_->setFocus();
        // Its frame, once known, centred on the screen.
        placeWhenShown(this, centredOnScreen());
    }

    [[nodiscard]] QString answer() const { return answer_->text(); }

private:
    QLineEdit* answer_;
};

} // namespace

std::string askStake() {
    StakeDialog dialog;
    // Esc and the close box reject the dialog just as Cancel does.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    return (accepted ? dialog.answer() : defaultAnswer).toStdString();
}

} // namespace vokarin::window
