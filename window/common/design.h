#pragma once

#include "game/pay_table.h"
#include "window/common/window_texts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The main window as designed, for every window built on the game: its
// place and size, its thirteen controls in creation order with their kinds,
// places, looks, texts and tab positions, and the pay-table columns. A
// window renders this table in its toolkit and takes nothing from anywhere
// else. Places and sizes are pixels at 96 pixels per inch.
namespace vokarin::window_design {

struct Point {
    int x;
    int y;
    friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
    int width;
    int height;
    friend constexpr bool operator==(Size, Size) = default;
};

struct Rect {
    int left;
    int top;
    int width;
    int height;
    [[nodiscard]] constexpr int right() const { return left + width; }
    [[nodiscard]] constexpr int bottom() const { return top + height; }
    friend constexpr bool operator==(Rect, Rect) = default;
};

// A colour of the standard sixteen-colour palette, or one of the system's
// own colours, which each toolkit looks up.
enum class Paint : std::uint8_t {
    teal,
    olive,
    navy,
    purple,
    red,
    white,
    black,
    window,
    buttonFace
};

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
    friend constexpr bool operator==(Rgb, Rgb) = default;
};

// The palette colour of a paint; nothing for a system colour.
constexpr std::optional<Rgb> rgbOf(Paint paint) {
    switch (paint) {
    case Paint::teal:
        return Rgb{0, 128, 128};
    case Paint::olive:
        return Rgb{128, 128, 0};
    case Paint::navy:
        return Rgb{0, 0, 128};
    case Paint::purple:
        return Rgb{128, 0, 128};
    case Paint::red:
        return Rgb{255, 0, 0};
    case Paint::white:
        return Rgb{255, 255, 255};
    case Paint::black:
        return Rgb{0, 0, 0};
    case Paint::window:
    case Paint::buttonFace:
        return std::nullopt;
    }
    return std::nullopt;
}

// "MS Sans Serif" and "Palatino Linotype" (the latter with the Cyrillic
// character set), and the installed faces that stand in for each, best
// first, where the designed one is missing.
enum class Face : std::uint8_t { sans, palatino };

// Liberation Sans and Arimo share Arial's metrics, the nearest free match for
// the widths the window was laid out with.
inline constexpr std::array<std::string_view, 7> sansStandIns = {
    "MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "Tahoma",
    "Arial",         "DejaVu Sans"};
// P052 is URW's Palatino and carries Cyrillic; TeX Gyre Pagella is the same
// design without it.
inline constexpr std::array<std::string_view, 8> palatinoStandIns = {
    "Palatino Linotype", "Book Antiqua",    "P052",        "TeX Gyre Pagella", "URW Palladio L",
    "Palatino",          "Times New Roman", "DejaVu Serif"};

// A font by its character height in pixels (the em size without the
// internal leading).
struct Font {
    Face face;
    int pixelHeight;
    bool bold;
    friend constexpr bool operator==(Font, Font) = default;
};

// The window's default font: "MS Sans Serif", 11 pixels (8 points), regular.
inline constexpr Font windowFont{Face::sans, 11, false};

enum class Kind : std::uint8_t { label, panel, memo, button, edit };

// What a control is for; the window maps the game's fields through it.
enum class Role : std::uint8_t {
    background,
    status,
    coinsHeading,
    makersMark,
    payTableFrame,
    combinations,
    spin,
    display,
    bank,
    coins,
    prizes,
    exit,
    spreadMirror,
};

// Not in the tab order.
inline constexpr int noTab = -1;

struct Control {
    // The control's object name, by which tests and screen readers find it.
    std::string_view name;
    Role role;
    Kind kind;
    Rect place;
    bool visible;
    Paint ground;
    Paint ink;
    Font font;
    // Its place in the keyboard's order (hidden ones are skipped).
    int tabPosition;
    std::string_view initialText;
    bool readOnly = false;
    // An edit box's standard sunken border; a panel's single line.
    bool border = false;
    // Its width follows its text, from its designed place.
    bool widthFollowsText = false;
    // The no-entry mouse cursor over it.
    bool noEntryCursor = false;
};

namespace texts = window_texts;

inline constexpr Font boldWindowFont{Face::sans, 11, true};
inline constexpr Font headingFont{Face::sans, 13, false};
inline constexpr Font payTableFont{Face::palatino, 19, true};
inline constexpr Font displayFont{Face::palatino, 32, true};
inline constexpr Font coinsFont{Face::palatino, 24, true};

// In creation order: labels first, so that every other control lies above
// them, later labels over earlier ones.
inline constexpr std::array<Control, 13> controls = {{
    {"Label3",
     Role::background,
     Kind::label,
     {0, 0, 305, 345},
     true,
     Paint::teal,
     Paint::black,
     windowFont,
     noTab,
     ""},
    {"Label1",
     Role::status,
     Kind::label,
     {48, 192, 81, 13},
     true,
     Paint::teal,
     Paint::black,
     windowFont,
     noTab,
     texts::statusAtStart,
     false,
     false,
     true},
    {"Label2",
     Role::coinsHeading,
     Kind::label,
     {32, 136, 145, 16},
     true,
     Paint::teal,
     Paint::white,
     headingFont,
     noTab,
     texts::coinsHeading},
    {"Label4",
     Role::makersMark,
     Kind::label,
     {264, 216, 30, 13},
     true,
     Paint::teal,
     Paint::black,
     windowFont,
     noTab,
     texts::makersMark},
    {"Panel1",
     Role::payTableFrame,
     Kind::panel,
     {200, 8, 97, 201},
     true,
     Paint::olive,
     Paint::black,
     windowFont,
     6,
     texts::panelCaption,
     false,
     true},
    {"Memo1",
     Role::combinations,
     Kind::memo,
     {208, 16, 41, 185},
     true,
     Paint::olive,
     Paint::navy,
     payTableFont,
     5,
     ""},
    {"Button1",
     Role::spin,
     Kind::button,
     {64, 80, 81, 25},
     true,
     Paint::buttonFace,
     Paint::black,
     boldWindowFont,
     0,
     texts::spinCaption},
    {"Edit1",
     Role::display,
     Kind::edit,
     {78, 16, 54, 52},
     true,
     Paint::window,
     Paint::red,
     displayFont,
     1,
     texts::displayAtStart,
     true,
     true,
     true},
    {"Edit2",
     Role::bank,
     Kind::edit,
     {232, 240, 65, 21},
     false,
     Paint::window,
     Paint::black,
     windowFont,
     2,
     texts::hiddenFieldAtStart,
     false,
     true},
    {"Edit3",
     Role::coins,
     Kind::edit,
     {88, 152, 33, 41},
     true,
     Paint::teal,
     Paint::purple,
     coinsFont,
     3,
     texts::coinsAtStart,
     true,
     false,
     true,
     true},
    {"Memo2",
     Role::prizes,
     Kind::memo,
     {243, 16, 49, 185},
     true,
     Paint::olive,
     Paint::navy,
     payTableFont,
     4,
     ""},
    {"Button2",
     Role::exit,
     Kind::button,
     {216, 312, 75, 25},
     true,
     Paint::buttonFace,
     Paint::black,
     windowFont,
     7,
     texts::exitCaption},
    {"Edit4",
     Role::spreadMirror,
     Kind::edit,
     {232, 264, 65, 21},
     false,
     Paint::window,
     Paint::black,
     windowFont,
     8,
     texts::hiddenFieldAtStart,
     false,
     true},
}};

// The control with the given role; every role has exactly one.
constexpr const Control& controlFor(Role role) {
    return *std::find_if(controls.begin(), controls.end(),
                         [role](const Control& control) { return control.role == role; });
}

// The controls in the keyboard's order, hidden ones included.
constexpr std::array<const Control*, 9> tabOrder() {
    std::array<const Control*, 9> order{};
    for (const Control& control : controls) {
        if (control.tabPosition != noTab) {
            order.at(static_cast<std::size_t>(control.tabPosition)) = &control;
        }
    }
    return order;
}

// The window's caption, designed top-left corner on the screen (of its
// frame), and its client area, which the background label fills.
inline constexpr std::string_view caption = texts::caption;
inline constexpr Point designedPlace{369, 286};
inline constexpr Size clientSize{305, 345};
// The client colour, covered by the background label.
inline constexpr Paint windowGround = Paint::buttonFace;

// A designed length at the given pixels per inch, rounded to the nearest
// pixel as the system's scaling does.
constexpr int scaled(int designed, int dpi) {
    const long long product = static_cast<long long>(designed) * dpi;
    return static_cast<int>(product >= 0 ? (product + 48) / 96 : (product - 48) / 96);
}

constexpr Rect scaled(Rect designed, int dpi) {
    return {scaled(designed.left, dpi), scaled(designed.top, dpi), scaled(designed.width, dpi),
            scaled(designed.height, dpi)};
}

// The pay table's rows: the combinations column reads "111" to "888", the
// prizes column "x 1" to "x 40", each row paying what the game pays.
inline constexpr std::size_t payRows = payTable.size();

inline std::string payTableLine(Role column, std::size_t row) {
    const PayRow& pay = payTable.at(row);
    return column == Role::prizes ? "x " + std::to_string(pay.coinsWon) : std::to_string(pay.shown);
}

// A column's whole text, its lines joined by lineBreak.
inline std::string payTableColumn(Role column, std::string_view lineBreak) {
    std::string text;
    for (std::size_t row = 0; row < payRows; ++row) {
        if (row > 0) {
            text += lineBreak;
        }
        text += payTableLine(column, row);
    }
    return text;
}

// The line pitch at which all the pay table's rows fit a column of the given
// height, margins being the part of it the toolkit keeps around the text.
// A face that stands in for Palatino and makes taller lines is squeezed to
// this pitch.
constexpr int payRowPitch(int columnHeight, int margins) {
    return (columnHeight - margins) / static_cast<int>(payRows);
}

// The place of a box designed at designed that needs neededWidth to show
// its text: the designed one while the text fits it; otherwise that wide, on
// the designed row, keeping the designed left edge unless that would reach
// past limitX (where the next control begins), then moved left as far as
// needed, never past 0. Only a text wider than 0..limitX is still cut.
constexpr Rect widenedToFit(Rect designed, int neededWidth, int limitX) {
    if (neededWidth <= designed.width) {
        return designed;
    }
    const int width = std::min(neededWidth, limitX);
    const int left = std::max(0, std::min(designed.left, limitX - width));
    return {left, designed.top, width, designed.height};
}

// A control's initial text; the pay-table columns joined by lineBreak.
inline std::string initialText(const Control& control, std::string_view lineBreak) {
    if (control.role == Role::combinations || control.role == Role::prizes) {
        return payTableColumn(control.role, lineBreak);
    }
    return std::string(control.initialText);
}

} // namespace vokarin::window_design
