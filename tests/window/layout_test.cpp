// The window as designed: frame, controls, colours, fonts, texts, order.

#include "window/qt/look.h"
#include "window/qt/text_fit.h"
#include "window_fixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace vokarin::support {
namespace {

using LayoutTest = WindowTest;

// Where the frame goes is checked with the screens in screen_placement_test.
TEST_F(LayoutTest, FrameHasTheCaptionAndAFixedClientArea) {
    GameWindow& chis = openPlaying();
    EXPECT_EQ(chis.objectName(), "chis");
    EXPECT_EQ(chis.windowTitle(), "Vokarin v1.1");
    const QSize client(window_design::clientSize.width, window_design::clientSize.height);
    EXPECT_EQ(chis.size(), client);
    EXPECT_EQ(chis.minimumSize(), client);
    EXPECT_EQ(chis.maximumSize(), client);
}

namespace design = window_design;

// The Qt class each kind of control of the design is made of.
const char* qtClassOf(design::Kind kind) {
    switch (kind) {
    case design::Kind::label:
        return "QLabel";
    case design::Kind::panel:
        return "QFrame";
    case design::Kind::memo:
        return "QTextEdit";
    case design::Kind::button:
        return "QPushButton";
    case design::Kind::edit:
        return "QLineEdit";
    }
    return "";
}

QRect designedPlace(design::Role role) {
    const design::Rect place = design::controlFor(role).place;
    return {place.left, place.top, place.width, place.height};
}

QString nameOf(const design::Control& row) {
    return QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size()));
}

TEST_F(LayoutTest, ControlsAreCreatedInOrderWithTheirKindsPlacesAndVisibility) {
    // Creation order is also the stacking order: the labels lie under the
    // other controls, later labels over earlier ones.
    openPlaying();

    QStringList created;
    for (QObject* child : window->children()) {
        if (child->isWidgetType()) {
            created << child->objectName();
        }
    }
    QStringList designed;
    for (const design::Control& row : design::controls) {
        designed << nameOf(row);
    }
    EXPECT_EQ(created, designed);

    for (const design::Control& row : design::controls) {
        SCOPED_TRACE(row.name);
        auto* widget = window->findChild<QWidget*>(nameOf(row));
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->inherits(qtClassOf(row.kind))) << widget->metaObject()->className();
        const QRect place(row.place.left, row.place.top, row.place.width, row.place.height);
        if (row.widthFollowsText) {
            // Checked with the texts (StatusLabelWidthFollowsItsText and the
            // number boxes' tests).
            EXPECT_EQ(widget->pos(), place.topLeft());
        } else {
            EXPECT_EQ(widget->geometry(), place);
        }
        EXPECT_EQ(widget->isVisible(), row.visible);
    }
}

TEST_F(LayoutTest, StatusLabelWidthFollowsItsText) {
    openPlaying();
    auto* label = control<QLabel>("Label1");
    EXPECT_EQ(label->size(), label->sizeHint());
    // Designed as 81 x 13 with the designed font; a close font stays close.
    EXPECT_NEAR(label->width(), 81, 6);
    EXPECT_EQ(label->height(), 13);
}

struct Texts {
    const char* name;
    const char* text;
};

TEST_F(LayoutTest, ControlsShowTheirDesignedTexts) {
    const Texts table[] = {
        {"Label3", ""},
        {"Label1", "Кидайте монету"},
        {"Label2", "Ваши монеты по 5 руб."},
        {"Label4", "®Quv"},
        {"Button1", "Кинуть"},
        {"Edit1", "777"},
        {"Edit2", "0"},
        {"Edit3", "20"},
        {"Button2", "Выход"},
        {"Edit4", "20"},
    };
    openPlaying();
    for (const Texts& row : table) {
        SCOPED_TRACE(row.name);
        auto* widget = control<QWidget>(row.name);
        const QVariant text = widget->property("text");
        EXPECT_EQ(text.toString().toStdString(), row.text);
    }
    EXPECT_EQ(control<QTextEdit>("Memo1")->toPlainText().toStdString(),
              "111\n222\n333\n444\n555\n666\n777\n888");
    EXPECT_EQ(control<QTextEdit>("Memo2")->toPlainText().toStdString(),
              "x 1\nx 2\nx 5\nx 10\nx 15\nx 20\nx 30\nx 40");
    for (const char* name : {"Label1", "Label2", "Label4"}) {
        EXPECT_EQ(control<QLabel>(name)->textFormat(), Qt::PlainText) << name;
    }
}

// The palette roles a kind of control is painted with: its ground and its
// ink. Buttons keep the system's.
struct PaintRoles {
    std::optional<QPalette::ColorRole> ground;
    std::optional<QPalette::ColorRole> ink;
};

PaintRoles paintRolesOf(design::Kind kind) {
    switch (kind) {
    case design::Kind::label:
        return {QPalette::Window, QPalette::WindowText};
    case design::Kind::panel:
        return {QPalette::Window, std::nullopt};
    case design::Kind::memo:
    case design::Kind::edit:
        return {QPalette::Base, QPalette::Text};
    case design::Kind::button:
        return {};
    }
    return {};
}

TEST_F(LayoutTest, ControlsHaveTheirPaletteColours) {
    openPlaying();
    int checked = 0;
    for (const design::Control& row : design::controls) {
        SCOPED_TRACE(row.name);
        const QPalette palette = window->findChild<QWidget*>(nameOf(row))->palette();
        const PaintRoles roles = paintRolesOf(row.kind);
        for (const auto& [role, paint] :
             {std::pair(roles.ground, row.ground), std::pair(roles.ink, row.ink)}) {
            const auto rgb = design::rgbOf(paint);
            if (role && rgb && row.visible) {
                EXPECT_EQ(palette.color(*role), QColor(rgb->red, rgb->green, rgb->blue))
                    << "palette role " << *role;
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 15) << "the palette colours of every visible control";
}

TEST_F(LayoutTest, PaintsTealGroundOlivePanelAndWhiteDisplay) {
    openPlaying();
    const QImage image = window->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    // On a high-density screen everything scales by the device pixel ratio.
    EXPECT_EQ(image.size(), QSize(qRound(design::clientSize.width * scale),
                                  qRound(design::clientSize.height * scale)));
    const auto at = [&](int x, int y) {
        return image.pixelColor(qRound(x * scale), qRound(y * scale));
    };
    // Clear of any text: corners of the ground, inside Edit3 and the labels.
    for (const QPoint& point : {QPoint(2, 2), QPoint(302, 342), QPoint(10, 300), QPoint(89, 191),
                                QPoint(175, 150), QPoint(40, 200)}) {
        EXPECT_EQ(at(point.x(), point.y()), QColor(0, 128, 128)) << point.x() << "," << point.y();
    }
    EXPECT_EQ(at(202, 198), QColor(128, 128, 0)); // panel, below the memos
    EXPECT_EQ(at(246, 198), QColor(128, 128, 0)); // memo, below its last line
    EXPECT_EQ(at(200, 100), Qt::black);           // the panel's single-line border
    EXPECT_EQ(at(80, 64), Qt::white);             // the display's ground
}

// Each control asks for one exact installed family, the stand-in for its
// Windows font, and gets that very font: the toolkit has nothing to fall back
// to and no fallback list to build.
TEST_F(LayoutTest, ControlsAskForTheStandInsOfTheirFonts) {
    openPlaying();
    const QStringList installed = QFontDatabase::families();
    const QString& sans = window::sansFamily();
    const QString& palatino = window::palatinoFamily();
    EXPECT_TRUE(installed.contains(sans)) << sans.toStdString();
    EXPECT_TRUE(installed.contains(palatino)) << palatino.toStdString();
    EXPECT_EQ(window->font().families(), QStringList{sans});
    for (const design::Control& row : design::controls) {
        if (row.role == design::Role::background || !row.visible) {
            continue; // no text to show
        }
        SCOPED_TRACE(row.name);
        const QFont font = window->findChild<QWidget*>(nameOf(row))->font();
        const QString& family = row.font.face == design::Face::sans ? sans : palatino;
        EXPECT_EQ(font.families(), QStringList{family});
        EXPECT_EQ(QFontInfo(font).family().toStdString(), family.toStdString());
        EXPECT_EQ(font.pixelSize(), row.font.pixelHeight);
        EXPECT_EQ(font.bold(), row.font.bold);
    }
}

// The fonts the start command installs stand in for the Windows ones.
TEST_F(LayoutTest, MissingWindowsFontsFallBackToCloseFreeOnes) {
    openPlaying();
    const QString sans = QFontInfo(control<QWidget>("Label2")->font()).family();
    const QString serif = QFontInfo(control<QWidget>("Memo1")->font()).family();
    EXPECT_TRUE(sans.startsWith("MS Sans Serif") || sans.startsWith("Liberation Sans") ||
                sans.startsWith("Arimo"))
        << sans.toStdString();
    EXPECT_TRUE(serif.startsWith("Palatino Linotype") || serif.startsWith("P052") ||
                serif.startsWith("TeX Gyre Pagella"))
        << serif.toStdString();
}

// URW ships P052 both as Type 1 and as OpenType files; the OpenType font is
// the one taken. A Type 1 font has no OpenType tables at all.
TEST_F(LayoutTest, PalatinoStandInIsAnOpenTypeFont) {
    openPlaying();
    const QRawFont font = QRawFont::fromFont(control<QWidget>("Edit1")->font());
    ASSERT_TRUE(font.isValid());
    EXPECT_FALSE(font.fontTable("head").isEmpty()) << font.familyName().toStdString();
}

// Whatever line gap the stand-in font brings, each pay table row has its
// baseline at four fifths of its 22-pixel slot below the memo's margin.
TEST_F(LayoutTest, PayTableRowsSitInTheirSlotsWhateverTheFontsLineGap) {
    openPlaying();
    for (const char* name : {"Memo1", "Memo2"}) {
        SCOPED_TRACE(name);
        const QTextDocument* document = control<QTextEdit>(name)->document();
        const qreal margin = document->documentMargin();
        int row = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next(), ++row) {
            const QTextLine line = block.layout()->lineAt(0);
            const qreal baseline = block.layout()->position().y() + line.y() + line.ascent();
            EXPECT_NEAR(baseline, margin + row * 22 + 22 * 0.8, 0.5) << "row " << row;
        }
        EXPECT_EQ(row, 8);
    }
}

TEST_F(LayoutTest, TextsFitTheirBoxesUnclipped) {
    openPlaying();
    for (const char* name : {"Label1", "Label2", "Label4"}) {
        auto* label = control<QLabel>(name);
        const QSize needed = label->sizeHint();
        EXPECT_LE(needed.width(), label->width()) << name;
        EXPECT_LE(needed.height(), label->height()) << name;
    }
    for (const char* name : {"Button1", "Button2"}) {
        auto* button = control<QPushButton>(name);
        const QFontMetrics metrics(button->font());
        EXPECT_LE(metrics.horizontalAdvance(button->text()) + 8, button->width()) << name;
        EXPECT_LE(metrics.height() + 4, button->height()) << name;
    }
    // A line edit keeps two pixels each side inside its frame.
    for (const char* name : {"Edit1", "Edit3"}) {
        auto* edit = control<QLineEdit>(name);
        // A box without a frame loses nothing to it: Edit3, 33 pixels wide, has 33 - 2 * 2 = 29
        // left for its digits. For a framed box the style decides the width, so it is asked.
        const int frame =
            edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        const QFontMetrics metrics(edit->font());
        EXPECT_LE(metrics.horizontalAdvance(edit->text()) + 2 * (frame + 2), edit->width()) << name;
        EXPECT_LE(metrics.height() + 2 * frame, edit->height()) << name;
    }
    // Every line of the pay table on one row, all eight inside the memo.
    for (const char* name : {"Memo1", "Memo2"}) {
        auto* memo = control<QTextEdit>(name);
        const QTextDocument* document = memo->document();
        ASSERT_EQ(document->blockCount(), 8) << name;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            EXPECT_EQ(block.layout()->lineCount(), 1) << name << " " << block.text().toStdString();
        }
        // The document's height includes its margins, and the viewport is the part of the memo in
        // which text is seen; a taller document would have to scroll.
        EXPECT_LE(document->size().height(), memo->viewport()->height()) << name;
    }
}

// The columns, in device pixels, where a picture differs from its ground.
int inkWidth(const QImage& image, const QRect& area, const QColor& ground) {
    // -1 stands for no ink yet. The first column with ink is kept and the last one moves on, so
    // gaps between digits count: ink in columns 20 to 25 and 30 to 37 gives 37 - 20 + 1 = 18.
    int first = -1;
    int last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            const int difference = std::max({std::abs(pixel.red() - ground.red()),
                                             std::abs(pixel.green() - ground.green()),
                                             std::abs(pixel.blue() - ground.blue())});
            // The largest of the three channel differences must pass 96, so faint edge pixels are
            // not ink. Purple on teal differs by 128 at full strength, so a blended pixel counts
            // from about three quarters purple; red on white differs by 255 and counts sooner.
            if (difference > 96) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// Whether a number box shows its whole text: as much ink inside its frame as
// the text drawn on its own, and no ink at the frame's inner edges.
void expectWholeTextShown(QLineEdit* edit) {
    SCOPED_TRACE(edit->objectName().toStdString() + " showing " + edit->text().toStdString());
    const QImage shown = edit->grab().toImage();
    const qreal scale = shown.devicePixelRatio();
    const QColor ground = edit->palette().color(QPalette::Base);
    const int frame =
        edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const QRect inside({}, shown.size());
    // Rounded up, so that no part of the frame is taken for ink: a 1-pixel frame at a ratio of 1.5
    // takes 2 device pixels off each side.
    const int inset = qCeil(frame * scale);
    const QRect contents = inside.adjusted(inset, inset, -inset, -inset);

    const QFontMetrics metrics(edit->font());
    // The extra 40 and 20 leave 20 pixels free at each side and 10 above and below, so a glyph
    // that reaches a little past its advance is not cut off and its full width is measured.
    QImage alone(QSize(metrics.horizontalAdvance(edit->text()) + 40, metrics.height() + 20) * scale,
                 QImage::Format_ARGB32_Premultiplied);
    // With the ratio set, the painter works in the same logical units as the widget, and the text
    // comes out at the same device size as in the grab.
    alone.setDevicePixelRatio(scale);
    alone.fill(ground);
    {
        QPainter painter(&alone);
        painter.setFont(edit->font());
        painter.setPen(edit->palette().color(QPalette::Text));
        painter.drawText(QPoint(20, 10 + metrics.ascent()), edit->text());
    }
    const int whole = inkWidth(alone, QRect({}, alone.size()), ground);
    // If nothing was drawn, two empty pictures would agree at 0 and the comparison below would
    // prove nothing.
    ASSERT_GT(whole, 0);
    EXPECT_NEAR(inkWidth(shown, contents, ground), whole, qCeil(scale));
    // The last column inside the frame is clear: nothing runs into the edge.
    EXPECT_EQ(
        inkWidth(shown, QRect(contents.right(), contents.top(), 1, contents.height()), ground), 0);
}

// A number box never reaches into the pay table and keeps its row.
void expectClearOfThePayTable(QLineEdit* edit, const QRect& designed) {
    const QWidget* panel = edit->parentWidget()->findChild<QWidget*>(QStringLiteral("Panel1"));
    // right() is the last column inside a rectangle, so with the panel at x 200 the box may reach
    // column 199.
    EXPECT_LE(edit->geometry().right(), panel->geometry().left() - 1)
        << edit->objectName().toStdString();
    EXPECT_GE(edit->x(), 0);
    // Only the row is held to the design; the x and width of the designed rectangle are not looked
    // at, as the box may widen or move left.
    EXPECT_EQ(edit->y(), designed.y());
    EXPECT_EQ(edit->height(), designed.height());
}

struct WideningCase {
    const char* what;
    int neededWidth;
    QRect expected;
};

TEST(NumberBoxRule, WidensOnlyWhenNeededAndNeverPastTheLimit) {
    const QRect designed(78, 16, 54, 52);
    const WideningCase table[] = {
        {"fits", 40, designed},
        {"fits exactly", 54, designed},
        {"room to the right", 100, {78, 16, 100, 52}},
        {"reaches the limit exactly", 122, {78, 16, 122, 52}},
        {"moved left as far as needed", 177, {23, 16, 177, 52}},
        {"wider than all the room", 250, {0, 16, 200, 52}},
    };
    for (const WideningCase& row : table) {
        // The limit of 200 is where the panel starts. From x 78 there are 122 pixels before it, so
        // 100 widens in place and 122 just fits. 177 needs the left edge at 200 - 177 = 23, and
        // 250 is cut to the whole 200 from x 0.
        EXPECT_EQ(window::widenedToFit(designed, row.neededWidth, 200), row.expected) << row.what;
    }
}

TEST_F(LayoutTest, DesignedNumbersAreShownWholeInTheirDesignedBoxes) {
    openPlaying();
    expectWholeTextShown(control<QLineEdit>("Edit1"));
    expectWholeTextShown(control<QLineEdit>("Edit3"));
    EXPECT_EQ(control<QLineEdit>("Edit1")->geometry(), designedPlace(design::Role::display));
    EXPECT_EQ(control<QLineEdit>("Edit3")->geometry(), designedPlace(design::Role::coins));
}

TEST_F(LayoutTest, ThreeDigitCoinCountWidensItsBoxShortOfThePayTable) {
    writeCounters("0", "1");
    modals.then(typeStake("235")); // 47 coins
    open();
    random.push(faceDraw(7)); // 888 on a counter of 1: 40 coins
    random.push(0);
    random.push(faceDraw(5)); // 666 with no offset: 20 coins
    random.push(0);
    clickSpin();
    clickSpin();
    auto* coins = control<QLineEdit>("Edit3");
    ASSERT_EQ(coins->text(), "105");
    expectWholeTextShown(coins);
    expectClearOfThePayTable(coins, designedPlace(design::Role::coins));
    EXPECT_EQ(coins->x(), 88) << "room enough to the right of the designed place";
}

TEST_F(LayoutTest, WidestDisplayFitsShortOfThePayTableAndTheBoxShrinksBack) {
    openPlaying("0", "2147483647");
    auto* display = control<QLineEdit>("Edit1");
    random.push(faceDraw(7)); // 888 + 2147482760 wraps round to the lowest integer
    random.push(outputDrawing(2147482760, 2147483646));
    clickSpin();
    ASSERT_EQ(display->text(), "-2147483648");
    expectWholeTextShown(display);
    expectClearOfThePayTable(display, designedPlace(design::Role::display));

    random.push(faceDraw(0));
    random.push(outputDrawing(5, 2147483645));
    clickSpin();
    ASSERT_EQ(display->text(), "116");
    EXPECT_EQ(display->geometry(), designedPlace(design::Role::display));
    expectWholeTextShown(display);
}

TEST_F(LayoutTest, BordersCursorAndEditing) {
    openPlaying();
    EXPECT_TRUE(control<QLineEdit>("Edit1")->hasFrame());
    EXPECT_TRUE(control<QLineEdit>("Edit1")->isReadOnly());
    EXPECT_FALSE(control<QLineEdit>("Edit3")->hasFrame());
    EXPECT_TRUE(control<QLineEdit>("Edit3")->isReadOnly());
    EXPECT_EQ(control<QLineEdit>("Edit3")->cursor().shape(), Qt::ForbiddenCursor);
    for (const char* name : {"Memo1", "Memo2"}) {
        auto* memo = control<QTextEdit>(name);
        EXPECT_EQ(memo->frameShape(), QFrame::NoFrame) << name;
        EXPECT_FALSE(memo->isReadOnly()) << name;
    }
    auto* panel = control<QFrame>("Panel1");
    // Box, Plain and a width of 1 together give the flat line whose pixel at (200, 100) the
    // painting test expects to be black.
    EXPECT_EQ(panel->frameShape(), QFrame::Box);
    EXPECT_EQ(panel->frameShadow(), QFrame::Plain);
    EXPECT_EQ(panel->lineWidth(), 1);
}

TEST_F(LayoutTest, PanelCaptionIsHiddenBehindTheMemos) {
    openPlaying();
    auto* caption = control<QLabel>("Panel1Caption");
    EXPECT_EQ(caption->text(), "Panel1");
    const QSize textSize = caption->fontMetrics().size(0, caption->text());
    QRect textRect({}, textSize);
    textRect.moveCenter(caption->rect().center());
    const QRect inWindow(caption->mapTo(window.get(), textRect.topLeft()), textSize);
    // united() gives the bounding rectangle, which would hide a gap between the memos. There is
    // none: they share top and height, and columns 208 to 248 overlap 243 to 291.
    const QRect memos =
        control<QWidget>("Memo1")->geometry().united(control<QWidget>("Memo2")->geometry());
    EXPECT_TRUE(memos.contains(inWindow))
        << "caption text at " << inWindow.x() << "," << inWindow.y() << " " << textSize.width()
        << "x" << textSize.height();
}

TEST_F(LayoutTest, SpinHasTheFocusAndTabSkipsHiddenBoxesAndThePanel) {
    GameWindow& chis = openPlaying();
    chis.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chis));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited.join(' ').toStdString(), "Button1 Edit1 Edit3 Memo2 Memo1 Button2 Button1");
}

} // namespace
} // namespace vokarin::support
