#include "game_window.h"

#include "accessibility.h"
#include "application_identity.h"
#include "error_box.h"
#include "fixed_frame.h"
#include "game/open_and_save.h"
#include "game/spin.h"
#include "look.h"
#include "qt_text.h"
#include "screen_placement.h"
#include "stake_dialog.h"
#include "text_fit.h"
#include "window/common/window_texts.h"

#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextFrame>
#include <algorithm>
#include <limits>

using namespace vokarin::window;
namespace design = vokarin::window_design;
namespace texts = vokarin::window_texts;
using design::Role;

namespace {

QRect qtRect(design::Rect rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

// The margin a text document keeps around its text on each side.
constexpr int documentMargin = 4;

// Row pitch of the pay table memos: all eight rows fit the memo's height,
// whatever line spacing the font that stands in for Palatino brings.
int memoLinePitch(const design::Control& design) {
    return design::payRowPitch(design.place.height, 2 * documentMargin);
}

void fill(QWidget* widget, QPalette::ColorRole role, design::Paint paint) {
    if (const auto colour = colourOf(paint)) {
        QPalette palette = widget->palette();
        palette.setColor(role, *colour);
        widget->setPalette(palette);
    }
}

// A label painted over a solid ground, its text at the top left.
template <typename Label = QLabel> Label* label(QWidget* parent, const design::Control& design) {
    auto* control = new Label(qtText(design.initialText), parent);
    control->setTextFormat(Qt::PlainText);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    control->setAutoFillBackground(true);
    fill(control, QPalette::Window, design.ground);
    fill(control, QPalette::WindowText, design.ink);
    return control;
}

// A label sized for its text: never smaller than designed, and grown when the
// font the machine has is wider than the one it was designed with.
void growToText(QLabel* label) {
    label->resize(label->size().expandedTo(label->sizeHint()));
}

QFrame* panel(QWidget* parent, const design::Control& design) {
    auto* control = new QFrame(parent);
    control->setFrameStyle(QFrame::Box | QFrame::Plain);
    control->setLineWidth(1);
    control->setAutoFillBackground(true);
    fill(control, QPalette::Window, design.ground);
    return control;
}

// The caption sits in the middle of the panel, behind the two memos.
void captionPanel(QFrame* panel, const design::Control& design) {
    auto* caption = new QLabel(qtText(design.initialText), panel);
    caption->setObjectName(QStringLiteral("%1Caption").arg(panel->objectName()));
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(panel->contentsRect());
}

QTextEdit* payTableMemo(QWidget* parent, const design::Control& design) {
    auto* memo = new QTextEdit(parent);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setAcceptRichText(false);
    memo->setTabChangesFocus(true);
    fill(memo, QPalette::Base, design.ground);
    fill(memo, QPalette::Text, design.ink);
    memo->document()->setDocumentMargin(documentMargin);
    memo->setPlainText(qtText(design::initialText(design, "\n")));

    QTextBlockFormat pitch;
    pitch.setLineHeight(memoLinePitch(design), QTextBlockFormat::FixedHeight);
    QTextCursor all(memo->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(pitch);
    return memo;
}

// A fixed-height line has its baseline at four fifths of the pitch, less the
// line gap of the font. The top margin gives the gap back and the bottom one
// takes it, so the rows sit in the same place in every font.
void alignRowsToFont(QTextEdit* memo) {
    QTextDocument* document = memo->document();
    const qreal gap = std::max(QFontMetricsF(memo->font()).leading(), 0.0);
    QTextFrameFormat page = document->rootFrame()->frameFormat();
    page.setTopMargin(document->documentMargin() + gap);
    page.setBottomMargin(std::max(document->documentMargin() - gap, 0.0));
    document->rootFrame()->setFrameFormat(page);
    document->clearUndoRedoStacks();
}

QPushButton* button(QWidget* parent, const design::Control& design) {
    auto* control = new QPushButton(qtText(design.initialText), parent);
    // Enter presses the focused button, as Space does.
    control->setAutoDefault(true);
    return control;
}

QLineEdit* edit(QWidget* parent, const design::Control& design) {
    auto* control = new QLineEdit(parent);
    control->setMaxLength(std::numeric_limits<int>::max());
    control->setText(qtText(design.initialText));
    control->setCursorPosition(0);
    control->setReadOnly(design.readOnly);
    control->setFrame(design.border);
    fill(control, QPalette::Base, design.ground);
    fill(control, QPalette::Text, design.ink);
    if (design.noEntryCursor) {
        // After setReadOnly, which sets a cursor of its own.
        control->setCursor(Qt::ForbiddenCursor);
    }
    if (!design.visible) {
        // A hidden field may hold a line millions of characters long, read
        // from the file as it is. Shown to nobody, it needs no text layout,
        // which would cost far more time and memory than the text itself.
        control->setEchoMode(QLineEdit::NoEcho);
    }
    return control;
}

// An edit box shows its text from the start, so that a number too long for
// its box shows its leading digits, not its last ones.
void setEditText(QLineEdit* control, std::string_view text) {
    control->setText(qtText(text));
    control->setCursorPosition(0);
}

} // namespace

GameWindow::GameWindow(vokarin::RandomSource& random, vokarin::CounterFiles files,
                       ExitKeyGuard::Clock keyClock)
    : random_(random), files_(std::move(files)) {
    setObjectName(QStringLiteral("chis"));
    setWindowTitle(qtText(design::caption));
    // The form's own colour is the system's button face; the background
    // label covers all of it.
    QPalette own = palette();
    own.setColor(QPalette::Window, own.color(QPalette::Button));
    setPalette(own);
    setAutoFillBackground(true);
    fill(this, QPalette::WindowText, design::Paint::black);

    createControls();
    chainTabOrder();
    describeForScreenReaders();
    // Before the focus can first come to Exit, so that the guard sees it.
    new ExitKeyGuard(spinButton_, exitButton_, std::move(keyClock), this);
    spinButton_->setFocus();

    setFixedSize(design::clientSize.width, design::clientSize.height);
    dropMaximise(this);
    nameForTaskBars(this);
    const QPoint place(design::designedPlace.x, design::designedPlace.y);
    move(place);
    // Kept wholly on the screen once it shows and its frame is known.
    placeWhenShown(this, designedPlace(place));

    // Creating the window runs the opening while it is still invisible.
    openPlay();

    // Only now do the controls get their fonts and fit their texts: a text
    // box lays its text out, loading its font, the moment it gets one,
    // and the stake dialog should not wait for the fonts of a window not yet
    // seen. From here on every change of a text refits its control.
    applyFonts();
    opened_ = true;
    fitToTexts();
}

QWidget* GameWindow::createControl(const design::Control& design) {
    switch (design.kind) {
    case design::Kind::label:
        if (design.role == Role::status) {
            return status_ = label<AnnouncedLabel>(this, design);
        }
        return label(this, design);
    case design::Kind::panel:
        return panel(this, design);
    case design::Kind::memo:
        return payTableMemo(this, design);
    case design::Kind::button:
        return button(this, design);
    case design::Kind::edit:
        return edit(this, design);
    }
    return nullptr;
}

void GameWindow::createControls() {
    // In the designed creation order. Their fonts come after the opening.
    for (const design::Control& design : design::controls) {
        QWidget* control = createControl(design);
        control->setObjectName(
            QString::fromLatin1(design.name.data(), static_cast<qsizetype>(design.name.size())));
        control->setGeometry(qtRect(design.place));
        control->setVisible(design.visible);
        switch (design.role) {
        case Role::background:
            background_ = static_cast<QLabel*>(control);
            break;
        case Role::status:
            break;
        case Role::coinsHeading:
            coinsHeading_ = static_cast<QLabel*>(control);
            break;
        case Role::makersMark:
            makersMark_ = static_cast<QLabel*>(control);
            break;
        case Role::payTableFrame:
            payTableFrame_ = static_cast<QFrame*>(control);
            captionPanel(payTableFrame_, design);
            break;
        case Role::combinations:
            combinations_ = static_cast<QTextEdit*>(control);
            break;
        case Role::spin:
            spinButton_ = static_cast<QPushButton*>(control);
            connect(spinButton_, &QPushButton::clicked, this, &GameWindow::spin);
            break;
        case Role::display:
            display_ = static_cast<QLineEdit*>(control);
            break;
        case Role::bank:
            bank_ = static_cast<QLineEdit*>(control);
            break;
        case Role::coins:
            coins_ = static_cast<QLineEdit*>(control);
            break;
        case Role::prizes:
            prizes_ = static_cast<QTextEdit*>(control);
            break;
        case Role::exit:
            exitButton_ = static_cast<QPushButton*>(control);
            connect(exitButton_, &QPushButton::clicked, this, &GameWindow::saveAndExit);
            break;
        case Role::spreadMirror:
            spreadMirror_ = static_cast<QLineEdit*>(control);
            break;
        }
    }
}

void GameWindow::applyFonts() {
    // Every control without a font of its own takes the window's.
    setFont(fontOf(design::windowFont));
    for (const design::Control& design : design::controls) {
        if (design.font != design::windowFont) {
            findChild<QWidget*>(
                QString::fromLatin1(design.name.data(), static_cast<qsizetype>(design.name.size())),
                Qt::FindDirectChildrenOnly)
                ->setFont(fontOf(design.font));
        }
    }
    for (QTextEdit* memo : {combinations_, prizes_}) {
        alignRowsToFont(memo);
    }
}

void GameWindow::fitToTexts() {
    growToText(coinsHeading_);
    growToText(makersMark_);
    fitStatusLine();
    fitDisplay();
    fitCoins();
}

void GameWindow::fitStatusLine() {
    if (opened_) {
        // The status line's width follows its text.
        status_->adjustSize();
    }
}
void GameWindow::fitDisplay() {
    if (opened_) {
        widenToText(display_, qtRect(design::controlFor(Role::display).place), payTableFrame_->x());
    }
}
void GameWindow::fitCoins() {
    if (opened_) {
        widenToText(coins_, qtRect(design::controlFor(Role::coins).place), payTableFrame_->x());
    }
}

void GameWindow::describeForScreenReaders() {
    nameForScreenReaders(display_, texts::displayName);
    nameForScreenReaders(coins_, texts::coinsName);
    nameForScreenReaders(status_, texts::statusName);
    nameForScreenReaders(combinations_, texts::combinationsName);
    nameForScreenReaders(prizes_, texts::prizesName);
    nameForScreenReaders(spinButton_, texts::spinName, texts::spinDescription);
    nameForScreenReaders(exitButton_, texts::exitName, texts::exitDescription);
}

void GameWindow::chainTabOrder() {
    // Hidden controls and the panel stay in the chain and are skipped.
    QWidget* previous = nullptr;
    for (const design::Control* design : design::tabOrder()) {
        auto* control = findChild<QWidget*>(
            QString::fromLatin1(design->name.data(), static_cast<qsizetype>(design->name.size())),
            Qt::FindDirectChildrenOnly);
        if (previous != nullptr) {
            QWidget::setTabOrder(previous, control);
        }
        previous = control;
    }
}

void GameWindow::openPlay() {
    runHandler([this] { vokarin::openPlay(machine_, *this, askStake, files_); });
}

void GameWindow::spin() {
    runHandler([this] { vokarin::playSpin(machine_, *this, random_); });
}

void GameWindow::saveAndExit() {
    runHandler([this] {
        vokarin::savePlay(*this, machine_.opened, files_);
        close();
    });
}

std::string GameWindow::bankText() const {
    return bank_->text().toStdString();
}
std::string GameWindow::coinsText() const {
    return coins_->text().toStdString();
}
std::string GameWindow::spreadMirror() const {
    return spreadMirror_->text().toStdString();
}

void GameWindow::setDisplay(std::string_view text) {
    setEditText(display_, text);
    fitDisplay();
}
void GameWindow::setBankText(std::string_view text) {
    setEditText(bank_, text);
}
void GameWindow::setCoinsText(std::string_view text) {
    setEditText(coins_, text);
    fitCoins();
}
void GameWindow::setSpreadMirror(std::string_view text) {
    setEditText(spreadMirror_, text);
}

void GameWindow::setStatus(std::string_view text) {
    status_->setAnnouncedText(qtText(text));
    fitStatusLine();
}

void GameWindow::disableSpin() {
    // The focus goes to Exit first: left on a disabled Spin it would fall
    // to the display, which selects its text. Enter or Space then leaves,
    // once pressed deliberately (the spin-key rule).
    exitButton_->setFocus();
    spinButton_->setEnabled(false);
}
