#include "Unit1.h"

#include "accessibility.h"
#include "application_identity.h"
#include "error_box.h"
#include "fixed_frame.h"
#include "game/open_and_save.h"
#include "game/pay_table.h"
#include "game/spin.h"
#include "game/window_texts.h"
#include "look.h"
#include "qt_text.h"
#include "screen_placement.h"
#include "stake_dialog.h"
#include "text_fit.h"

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
namespace texts = vokarin::window_texts;

namespace {

constexpr QSize clientSize{305, 345};
constexpr QPoint windowPosition{369, 286};
// The number boxes as designed; they widen for a number that needs more.
constexpr QRect edit1Geometry{78, 16, 54, 52};
constexpr QRect edit3Geometry{88, 152, 33, 41};

// Row pitch of the pay table memos: all eight rows fit the memo's height,
// whatever line spacing the font that stands in for Palatino brings.
constexpr int memoLinePitch = 22;

void fill(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

template <typename Control>
Control* place(Control* control, const char* name, const QRect& geometry) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(geometry);
    return control;
}

// A label painted over a solid teal ground, its text at the top left.
template <typename Label = QLabel>
Label* tealLabel(QWidget* parent, const char* name, const QRect& geometry, const QString& text) {
    auto* label = place(new Label(text, parent), name, geometry);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setAutoFillBackground(true);
    fill(label, QPalette::Window, teal());
    return label;
}

// A label sized for its text: never smaller than designed, and grown when the
// font the machine has is wider than the one it was designed with.
void growToText(QLabel* label) {
    label->resize(label->size().expandedTo(label->sizeHint()));
}

QTextEdit* payTableMemo(QWidget* parent, const char* name, const QRect& geometry,
                        const QStringList& lines) {
    auto* memo = place(new QTextEdit(parent), name, geometry);
    memo->setFrameShape(QFrame::NoFrame);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setAcceptRichText(false);
    memo->setTabChangesFocus(true);
    fill(memo, QPalette::Base, olive());
    fill(memo, QPalette::Text, navy());
    memo->setPlainText(lines.join(QLatin1Char('\n')));

    QTextBlockFormat pitch;
    pitch.setLineHeight(memoLinePitch, QTextBlockFormat::FixedHeight);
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

QPushButton* button(QWidget* parent, const char* name, const QRect& geometry, const QString& text) {
    auto* control = place(new QPushButton(text, parent), name, geometry);
    // Enter presses the focused button, as Space does.
    control->setAutoDefault(true);
    return control;
}

QLineEdit* edit(QWidget* parent, const char* name, const QRect& geometry, const QString& text) {
    auto* control = place(new QLineEdit(parent), name, geometry);
    control->setMaxLength(std::numeric_limits<int>::max());
    control->setText(text);
    control->setCursorPosition(0);
    return control;
}

QStringList combinationLines() {
    QStringList lines;
    for (const vokarin::PayRow& row : vokarin::payTable) {
        lines << QString::number(row.shown);
    }
    return lines;
}

QStringList multiplierLines() {
    QStringList lines;
    for (const vokarin::PayRow& row : vokarin::payTable) {
        lines << QStringLiteral("x %1").arg(row.coinsWon);
    }
    return lines;
}

// An edit box shows its text from the start, so that a number too long for
// its box shows its leading digits, not its last ones.
void setEditText(QLineEdit* control, std::string_view text) {
    control->setText(qtText(text));
    control->setCursorPosition(0);
}

} // namespace

Tchis::Tchis(vokarin::RandomSource& random, vokarin::CounterFiles files,
             ExitKeyGuard::Clock keyClock)
    : random_(random), files_(std::move(files)) {
    setObjectName(QStringLiteral("chis"));
    setWindowTitle(qtText(texts::caption));
    // The form's own colour is the system's button face; the background
    // label covers all of it.
    fill(this, QPalette::Window, palette().color(QPalette::Button));
    setAutoFillBackground(true);
    fill(this, QPalette::WindowText, black());

    createControls();
    chainTabOrder();
    describeForScreenReaders();
    // Before the focus can first come to Exit, so that the guard sees it.
    new ExitKeyGuard(Button1, Button2, std::move(keyClock), this);
    Button1->setFocus();

    setFixedSize(clientSize);
    dropMaximise(this);
    nameForTaskBars(this);
    move(windowPosition);
    // Kept wholly on the screen once it shows and its frame is known.
    placeWhenShown(this, designedPlace(windowPosition));

    // Creating the window runs the opening while it is still invisible.
    FormCreate();

    // Only now do the controls get their fonts and fit their texts: a text
    // box lays its text out, loading its font, the moment it gets one,
    // and the stake dialog should not wait for the fonts of a window not yet
    // seen. From here on every change of a text refits its control.
    applyFonts();
    opened_ = true;
    fitToTexts();
}

void Tchis::createControls() {
    // In the designed creation order; labels first, so that every other
    // control lies above them. Their fonts come after the opening.
    Label3 = tealLabel(this, "Label3", {0, 0, 305, 345}, {});

    Label1 =
        tealLabel<AnnouncedLabel>(this, "Label1", {48, 192, 81, 13}, qtText(texts::statusAtStart));

    Label2 = tealLabel(this, "Label2", {32, 136, 145, 16}, qtText(texts::coinsHeading));
    fill(Label2, QPalette::WindowText, white());

    Label4 = tealLabel(this, "Label4", {264, 216, 30, 13}, qtText(texts::makersMark));

    Panel1 = place(new QFrame(this), "Panel1", {200, 8, 97, 201});
    Panel1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Panel1->setLineWidth(1);
    Panel1->setAutoFillBackground(true);
    fill(Panel1, QPalette::Window, olive());
    // The caption sits in the middle of the panel, behind the two memos.
    auto* caption = new QLabel(qtText(texts::panelCaption), Panel1);
    caption->setObjectName(QStringLiteral("Panel1Caption"));
    caption->setTextFormat(Qt::PlainText);
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(Panel1->contentsRect());

    Memo1 = payTableMemo(this, "Memo1", {208, 16, 41, 185}, combinationLines());

    Button1 = button(this, "Button1", {64, 80, 81, 25}, qtText(texts::spinCaption));
    connect(Button1, &QPushButton::clicked, this, &Tchis::Button1Click);

    Edit1 = edit(this, "Edit1", edit1Geometry, qtText(texts::displayAtStart));
    Edit1->setReadOnly(true);
    fill(Edit1, QPalette::Text, red());

    Edit2 = edit(this, "Edit2", {232, 240, 65, 21}, qtText(texts::hiddenFieldAtStart));
    Edit2->hide();
    // The takings line may be millions of characters long, read from the
    // file as it is. Shown to nobody, it needs no text layout, which would
    // cost far more time and memory than the text itself.
    Edit2->setEchoMode(QLineEdit::NoEcho);

    Edit3 = edit(this, "Edit3", edit3Geometry, qtText(texts::coinsAtStart));
    Edit3->setReadOnly(true);
    Edit3->setFrame(false);
    fill(Edit3, QPalette::Base, teal());
    fill(Edit3, QPalette::Text, purple());
    // After setReadOnly, which sets a cursor of its own.
    Edit3->setCursor(Qt::ForbiddenCursor);

    Memo2 = payTableMemo(this, "Memo2", {243, 16, 49, 185}, multiplierLines());

    Button2 = button(this, "Button2", {216, 312, 75, 25}, qtText(texts::exitCaption));
    connect(Button2, &QPushButton::clicked, this, &Tchis::Button2Click);

    // The fresh counter, the one a machine with none to go on plays with.
    Edit4 = edit(this, "Edit4", {232, 264, 65, 21}, QString::number(vokarin::freshSpread));
    Edit4->hide();
}

void Tchis::applyFonts() {
    // Every control without a font of its own takes the window's.
    setFont(windowFont());
    Label2->setFont(sansFont(13));
    for (QTextEdit* memo : {Memo1, Memo2}) {
        memo->setFont(palatinoBoldFont(19));
        alignRowsToFont(memo);
    }
    QFont bold = windowFont();
    bold.setBold(true);
    Button1->setFont(bold);
    Edit1->setFont(palatinoBoldFont(32));
    Edit3->setFont(palatinoBoldFont(24));
}

void Tchis::fitToTexts() {
    growToText(Label2);
    growToText(Label4);
    fitStatusLine();
    fitDisplay();
    fitCoins();
}

void Tchis::fitStatusLine() {
    if (opened_) {
        // The status line's width follows its text.
        Label1->adjustSize();
    }
}
void Tchis::fitDisplay() {
    if (opened_) {
        widenToText(Edit1, edit1Geometry, Panel1->x());
    }
}
void Tchis::fitCoins() {
    if (opened_) {
        widenToText(Edit3, edit3Geometry, Panel1->x());
    }
}

void Tchis::describeForScreenReaders() {
    nameForScreenReaders(Edit1, texts::displayName);
    nameForScreenReaders(Edit3, texts::coinsName);
    nameForScreenReaders(Label1, texts::statusName);
    nameForScreenReaders(Memo1, texts::combinationsName);
    nameForScreenReaders(Memo2, texts::prizesName);
    nameForScreenReaders(Button1, texts::spinName, texts::spinDescription);
    nameForScreenReaders(Button2, texts::exitName, texts::exitDescription);
}

void Tchis::chainTabOrder() {
    // Hidden controls and the panel stay in the chain and are skipped.
    QWidget* const order[] = {Button1, Edit1, Edit2, Edit3, Memo2, Memo1, Panel1, Button2, Edit4};
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void Tchis::FormCreate() {
    runHandler([this] { vokarin::openPlay(machine_, *this, askStake, files_); });
}

void Tchis::Button1Click() {
    runHandler([this] { vokarin::playSpin(machine_, *this, random_); });
}

void Tchis::Button2Click() {
    runHandler([this] {
        vokarin::savePlay(*this, machine_.opened, files_);
        close();
    });
}

std::string Tchis::bankText() const {
    return Edit2->text().toStdString();
}
std::string Tchis::coinsText() const {
    return Edit3->text().toStdString();
}
std::string Tchis::spreadMirror() const {
    return Edit4->text().toStdString();
}

void Tchis::setDisplay(std::string_view text) {
    setEditText(Edit1, text);
    fitDisplay();
}
void Tchis::setBankText(std::string_view text) {
    setEditText(Edit2, text);
}
void Tchis::setCoinsText(std::string_view text) {
    setEditText(Edit3, text);
    fitCoins();
}
void Tchis::setSpreadMirror(std::string_view text) {
    setEditText(Edit4, text);
}

void Tchis::setStatus(std::string_view text) {
    Label1->setAnnouncedText(qtText(text));
    fitStatusLine();
}

void Tchis::disableSpin() {
    // The focus goes to Exit first: left on a disabled Spin it would fall
    // to the display, which selects its text. Enter or Space then leaves,
    // once pressed deliberately (ExitKeyGuard).
    Button2->setFocus();
    Button1->setEnabled(false);
}
