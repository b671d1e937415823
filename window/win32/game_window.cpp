#include "game_window.h"

#include "error_box.h"
#include "game/open_and_save.h"
#include "game/spin.h"
#include "lock_wait.h"
#include "resource_ids.h"
#include "screen_reader_names.h"
#include "stake_dialog.h"
#include "wide_text.h"
#include "window/common/placement.h"
#include "window/common/window_texts.h"

#include <algorithm>
#include <commctrl.h>
#include <optional>
#include <string>

namespace {

namespace design = vokarin::window_design;
namespace texts = vokarin::window_texts;
using design::Kind;
using design::Paint;
using design::Role;
using vokarin::win32::narrow;
using vokarin::win32::widen;
using vokarin::window_rules::SpinKey;

constexpr wchar_t windowClass[] = L"VokarinGameWindow";

// The one place that says which identifier each control of the design has.
constexpr int controlId(Role role) {
    switch (role) {
    case Role::background:
        return 0;
    case Role::status:
        return VOKARIN_LABEL1;
    case Role::coinsHeading:
        return VOKARIN_LABEL2;
    case Role::makersMark:
        return VOKARIN_LABEL4;
    case Role::payTableFrame:
        return VOKARIN_PANEL1;
    case Role::combinations:
        return VOKARIN_MEMO1;
    case Role::spin:
        return VOKARIN_BUTTON1;
    case Role::display:
        return VOKARIN_EDIT1;
    case Role::bank:
        return VOKARIN_EDIT2;
    case Role::coins:
        return VOKARIN_EDIT3;
    case Role::prizes:
        return VOKARIN_MEMO2;
    case Role::exit:
        return VOKARIN_BUTTON2;
    case Role::spreadMirror:
        return VOKARIN_EDIT4;
    }
    return 0;
}

// An ordinary top-level frame with the system menu and both boxes; the
// maximise box keeps the designed size (WM_GETMINMAXINFO).
constexpr DWORD windowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD windowExStyle = WS_EX_CONTROLPARENT;

int scaled(int designed, UINT dpi) {
    return design::scaled(designed, static_cast<int>(dpi));
}

COLORREF colourOf(Paint paint) {
    if (const auto rgb = design::rgbOf(paint)) {
        return RGB(rgb->red, rgb->green, rgb->blue);
    }
    return ::GetSysColor(paint == Paint::window ? COLOR_WINDOW : COLOR_BTNFACE);
}

// The first of the faces that is installed, else the first of them.
template <typename Faces> std::wstring installedFace(const Faces& faces, BYTE charset) {
    const HDC screen = ::GetDC(nullptr);
    std::wstring chosen;
    for (const std::string_view face : faces) {
        LOGFONTW wanted{};
        wanted.lfCharSet = charset;
        const std::wstring name = widen(face);
        ::lstrcpynW(wanted.lfFaceName, name.c_str(), LF_FACESIZE);
        bool found = false;
        ::EnumFontFamiliesExW(
            screen, &wanted,
            [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
                // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
                *reinterpret_cast<bool*>(found) = true;
                return 0;
            },
            reinterpret_cast<LPARAM>(&found), 0);
        if (found) {
            chosen = name;
            break;
        }
    }
    ::ReleaseDC(nullptr, screen);
    return chosen.empty() ? widen(faces.front()) : chosen;
}

// lfHeight: negative for a character height, positive for a cell height.
HFONT makeFont(const std::wstring& face, int lfHeight, bool bold, BYTE charset) {
    return ::CreateFontW(lfHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                         charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

// A line's height in a font: its cell, ascent and descent.
int lineHeight(HWND control, HFONT font) {
    const HDC context = ::GetDC(control);
    const HGDIOBJ previous = ::SelectObject(context, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(context, &metrics);
    ::SelectObject(context, previous);
    ::ReleaseDC(control, context);
    return metrics.tmHeight;
}

SIZE textExtent(HWND control, HFONT font, const std::wstring& text) {
    const HDC context = ::GetDC(control);
    const HGDIOBJ previous = ::SelectObject(context, font);
    SIZE extent{};
    ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(context, previous);
    ::ReleaseDC(control, context);
    return extent;
}

std::wstring textOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// What a borderless multi-line edit keeps above and below its lines.
constexpr int editMargins = 2;

// The pay-table memos keep the dialog keys for the dialog manager: Tab and
// Shift+Tab move on (a multi-line edit would type them), and tabbing in
// does not select the whole column.
LRESULT CALLBACK payTableKeys(HWND memo, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                              DWORD_PTR) {
    const LRESULT result = ::DefSubclassProc(memo, message, wParam, lParam);
    if (message == WM_GETDLGCODE) {
        return result & ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_HASSETSEL);
    }
    return result;
}

std::optional<SpinKey> spinKeyOf(const MSG& message) {
    switch (message.wParam) {
    case VK_SPACE:
        return SpinKey::space;
    case VK_RETURN:
        // The keypad's Enter is the extended one.
        return (HIWORD(message.lParam) & KF_EXTENDED) != 0 ? SpinKey::keypadEnter : SpinKey::enter;
    default:
        return std::nullopt;
    }
}

std::uint8_t bitOf(SpinKey key) {
    return static_cast<std::uint8_t>(1U << static_cast<unsigned>(key));
}

} // namespace

GameWindow::GameWindow(vokarin::RandomSource& random) : random_(random) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClassInfo{};
    windowClassInfo.cbSize = sizeof windowClassInfo;
    windowClassInfo.lpfnWndProc = &GameWindow::procedure;
    windowClassInfo.hInstance = instance;
    windowClassInfo.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClassInfo.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    windowClassInfo.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(VOKARIN_ICON));
    windowClassInfo.lpszClassName = windowClass;
    ::RegisterClassExW(&windowClassInfo);

    for (std::size_t paint = 0; paint < brushes_.size(); ++paint) {
        if (design::rgbOf(static_cast<Paint>(paint))) {
            brushes_.at(paint) = ::CreateSolidBrush(colourOf(static_cast<Paint>(paint)));
        }
    }
    window_ = ::CreateWindowExW(windowExStyle, windowClass, widen(design::caption).c_str(),
                                windowStyle, design::designedPlace.x, design::designedPlace.y,
                                CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    createControls();
    layOut(::GetDpiForWindow(window_));
    describeForScreenReaders();
    openPlay();
}

GameWindow::~GameWindow() {
    if (::IsWindow(window_) != 0) {
        ::DestroyWindow(window_);
    }
    for (const auto& [designed, font] : fonts_) {
        ::DeleteObject(font);
    }
    for (HBRUSH brush : brushes_) {
        if (brush != nullptr) {
            ::DeleteObject(brush);
        }
    }
}

void GameWindow::createControls() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    for (std::size_t row = 0; row < design::controls.size(); ++row) {
        const design::Control& designed = design::controls.at(row);
        if (designed.role == Role::background) {
            continue; // the window's own surface (WM_ERASEBKGND)
        }
        const wchar_t* kind = L"STATIC";
        DWORD style = designed.visible ? WS_VISIBLE : 0;
        DWORD exStyle = 0;
        switch (designed.kind) {
        case Kind::label:
            // One line as wide as its text: a word never wraps out of sight.
            style |= SS_LEFTNOWORDWRAP | SS_NOPREFIX;
            break;
        case Kind::panel:
            style |= WS_BORDER | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX;
            break;
        case Kind::memo:
            // Lines wider than a memo run on out of sight rather than wrap.
            kind = L"EDIT";
            style |= WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
            break;
        case Kind::button:
            // BS_NOTIFY: the window hears the focus come to Exit.
            kind = L"BUTTON";
            style |= WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY;
            break;
        case Kind::edit:
            kind = L"EDIT";
            style |= ES_AUTOHSCROLL | (designed.visible ? WS_TABSTOP : 0) |
                     (designed.readOnly ? ES_READONLY : 0);
            exStyle |= designed.border ? WS_EX_CLIENTEDGE : 0;
            break;
        }
        const HWND made = ::CreateWindowExW(
            exStyle, kind, widen(design::initialText(designed, "\r\n")).c_str(),
            WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0, window_,
            // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId(designed.role))), instance,
            nullptr);
        if (designed.kind == Kind::memo) {
            ::SetWindowSubclass(made, &payTableKeys, 0, 0);
        }
        controls_.at(row) = made;
    }

    // The keyboard follows the order of the children: the designed tab
    // order first, then the labels, which lie below every other control.
    HWND previous = HWND_TOP;
    const auto stack = [&previous](HWND control) {
        ::SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    };
    for (const design::Control* designed : design::tabOrder()) {
        stack(control(designed->role));
    }
    for (auto row = design::controls.size(); row-- > 0;) {
        const design::Control& designed = design::controls.at(row);
        if (designed.tabPosition == design::noTab && controls_.at(row) != nullptr) {
            stack(controls_.at(row));
        }
    }
}

HWND GameWindow::control(Role role) const {
    for (std::size_t row = 0; row < design::controls.size(); ++row) {
        if (design::controls.at(row).role == role) {
            return controls_.at(row);
        }
    }
    return nullptr;
}

const design::Control* GameWindow::designOf(HWND control) const {
    for (std::size_t row = 0; row < design::controls.size(); ++row) {
        if (controls_.at(row) == control && control != nullptr) {
            return &design::controls.at(row);
        }
    }
    return nullptr;
}

HBRUSH GameWindow::brushFor(Paint paint) const {
    if (const HBRUSH brush = brushes_.at(static_cast<std::size_t>(paint))) {
        return brush;
    }
    return ::GetSysColorBrush(paint == Paint::window ? COLOR_WINDOW : COLOR_BTNFACE);
}

HFONT GameWindow::fontFor(const design::Font& font) const {
    for (const auto& [designed, made] : fonts_) {
        if (designed == font) {
            return made;
        }
    }
    return nullptr;
}

void GameWindow::makeFonts(UINT dpi) {
    for (const auto& [designed, font] : fonts_) {
        ::DeleteObject(font);
    }
    fonts_.clear();
    const std::wstring sans = installedFace(design::sansStandIns, DEFAULT_CHARSET);
    const std::wstring palatino = installedFace(design::palatinoStandIns, RUSSIAN_CHARSET);
    const HWND memo = control(Role::combinations);
    for (const design::Control& designed : design::controls) {
        const design::Font& font = designed.font;
        if (fontFor(font) != nullptr) {
            continue;
        }
        const bool isSans = font.face == design::Face::sans;
        const BYTE charset = isSans ? DEFAULT_CHARSET : RUSSIAN_CHARSET;
        HFONT made =
            makeFont(isSans ? sans : palatino, -scaled(font.pixelHeight, dpi), font.bold, charset);
        if (designed.kind == Kind::memo) {
            // A stand-in face whose lines are taller than the designed one's
            // is made as small as all the pay table's rows need.
            const int pitch = design::payRowPitch(scaled(designed.place.height, dpi), editMargins);
            if (lineHeight(memo, made) > pitch) {
                ::DeleteObject(made);
                made = makeFont(palatino, pitch, font.bold, charset);
            }
        }
        fonts_.emplace_back(font, made);
    }
}

void GameWindow::layOut(UINT dpi) {
    dpi_ = dpi;
    makeFonts(dpi);
    for (std::size_t row = 0; row < design::controls.size(); ++row) {
        const design::Control& designed = design::controls.at(row);
        const HWND made = controls_.at(row);
        if (made == nullptr) {
            continue;
        }
        const design::Rect place = design::scaled(designed.place, static_cast<int>(dpi));
        int width = place.width;
        int height = place.height;
        if (designed.kind == Kind::label) {
            // Never smaller than designed, and as wide as a wider stand-in
            // face makes the text.
            const SIZE extent = textExtent(made, fontFor(designed.font), textOf(made));
            width = designed.widthFollowsText ? extent.cx : std::max<int>(width, extent.cx);
            height = std::max<int>(height, extent.cy);
        }
        ::SetWindowPos(made, nullptr, place.left, place.top, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(designed.font)), TRUE);
    }
    fitNumberBox(Role::display);
    fitNumberBox(Role::coins);

    RECT frame{0, 0, scaled(design::clientSize.width, dpi), scaled(design::clientSize.height, dpi)};
    ::AdjustWindowRectExForDpi(&frame, windowStyle, FALSE, windowExStyle, dpi);
    ::SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void GameWindow::fitStatusLine(const std::wstring& text) {
    const HWND status = control(Role::status);
    const design::Control& designed = design::controlFor(Role::status);
    const SIZE extent = textExtent(status, fontFor(designed.font), text);
    // A stand-in face may reach lower than the designed one.
    const int height = std::max<int>(scaled(designed.place.height, dpi_), extent.cy);
    ::SetWindowPos(status, nullptr, 0, 0, extent.cx, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void GameWindow::fitNumberBox(Role role) {
    const HWND box = control(role);
    const design::Control& designed = design::controlFor(role);
    const int dpi = static_cast<int>(dpi_);
    const SIZE extent = textExtent(box, fontFor(designed.font), textOf(box));
    const auto margins = static_cast<DWORD>(::SendMessageW(box, EM_GETMARGINS, 0, 0));
    RECT window{};
    RECT client{};
    ::GetWindowRect(box, &window);
    ::GetClientRect(box, &client);
    // The text, the edit's margins, its border and the caret's pixel.
    const int needed = static_cast<int>(extent.cx) + LOWORD(margins) + HIWORD(margins) +
                       static_cast<int>((window.right - window.left) - client.right) + 1;
    const design::Rect place = design::widenedToFit(
        design::scaled(designed.place, dpi), needed,
        design::scaled(design::controlFor(Role::payTableFrame).place.left, dpi));
    ::SetWindowPos(box, nullptr, place.left, place.top, place.width, place.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void GameWindow::describeForScreenReaders() {
    using vokarin::win32::nameForScreenReaders;
    nameForScreenReaders(control(Role::display), texts::displayName);
    nameForScreenReaders(control(Role::coins), texts::coinsName);
    nameForScreenReaders(control(Role::status), texts::statusName);
    nameForScreenReaders(control(Role::combinations), texts::combinationsName);
    nameForScreenReaders(control(Role::prizes), texts::prizesName);
    nameForScreenReaders(control(Role::spin), texts::spinName, texts::spinDescription);
    nameForScreenReaders(control(Role::exit), texts::exitName, texts::exitDescription);
}

void GameWindow::show() {
    // Wholly on the work area of the monitor the window is on, the designed
    // place where it fits.
    RECT frame{};
    ::GetWindowRect(window_, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const auto place = vokarin::window_rules::keptInside(
        {frame.left, frame.top}, {frame.right - frame.left, frame.bottom - frame.top},
        {work.left, work.top, work.right - work.left, work.bottom - work.top});
    ::SetWindowPos(window_, nullptr, place.x, place.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::UpdateWindow(window_);
    // Spin holds the focus when the window opens, unless the opening left it
    // disabled.
    const HWND spin = control(Role::spin);
    ::SetFocus(::IsWindowEnabled(spin) != 0 ? spin : control(Role::exit));
}

bool GameWindow::takeSpinKey(const MSG& message) {
    const HWND spinButton = control(Role::spin);
    const HWND exitButton = control(Role::exit);
    if (message.hwnd != spinButton && message.hwnd != exitButton) {
        return false;
    }
    if (message.message == WM_CHAR) {
        // The buttons take their keys as key presses; the characters would
        // only reach the dialog manager's mnemonics.
        return message.wParam == L' ' || message.wParam == L'\r';
    }
    if (message.message != WM_KEYDOWN && message.message != WM_KEYUP) {
        return false;
    }
    const auto key = spinKeyOf(message);
    if (!key) {
        return false;
    }
    if (message.message == WM_KEYUP) {
        spinKeys_.released(*key, false, message.time);
        const bool dropped = (releasesDropped_ & bitOf(*key)) != 0;
        releasesDropped_ &= static_cast<std::uint8_t>(~bitOf(*key));
        // Enter's release has nothing to do; Space's presses the button.
        return dropped || *key != SpinKey::space;
    }
    const bool repeat = (message.lParam & (LPARAM{1} << 30)) != 0;
    const bool refused = spinKeys_.refusesPress(*key, repeat, message.hwnd == exitButton,
                                                ::IsWindowEnabled(spinButton) != 0, message.time);
    if (*key != SpinKey::space) {
        // Enter presses the focused button on every press, as a held key
        // repeats it.
        if (!refused) {
            if (message.hwnd == spinButton) {
                spin();
            } else {
                saveAndExit();
            }
        }
        return true;
    }
    if (refused && !repeat) {
        releasesDropped_ |= bitOf(*key);
    }
    // Space presses the button on its release, which the button does itself.
    return refused;
}

bool GameWindow::preTranslate(MSG& message) {
    return takeSpinKey(message) || ::IsDialogMessageW(window_, &message) != 0;
}

void GameWindow::openPlay() {
    vokarin::win32::runHandler(
        [this] { vokarin::openPlay(machine_, *this, vokarin::win32::askStake, files_); });
}

void GameWindow::spin() {
    vokarin::win32::runHandler([this] { vokarin::playSpin(machine_, *this, random_); });
}

void GameWindow::saveAndExit() {
    vokarin::win32::runHandler([this] {
        vokarin::savePlay(*this, machine_.opened, files_);
        ::DestroyWindow(window_);
    });
    // Clicks and keys made while the save waited are not played later.
    vokarin::win32::dropQueuedInput();
}

std::string GameWindow::bankText() const {
    return narrow(textOf(control(Role::bank)));
}
std::string GameWindow::coinsText() const {
    return narrow(textOf(control(Role::coins)));
}
std::string GameWindow::spreadMirror() const {
    return narrow(textOf(control(Role::spreadMirror)));
}

void GameWindow::setDisplay(std::string_view text) {
    ::SetWindowTextW(control(Role::display), widen(text).c_str());
    fitNumberBox(Role::display);
}
void GameWindow::setBankText(std::string_view text) {
    ::SetWindowTextW(control(Role::bank), widen(text).c_str());
}
void GameWindow::setCoinsText(std::string_view text) {
    ::SetWindowTextW(control(Role::coins), widen(text).c_str());
    fitNumberBox(Role::coins);
}
void GameWindow::setSpreadMirror(std::string_view text) {
    ::SetWindowTextW(control(Role::spreadMirror), widen(text).c_str());
}

void GameWindow::setStatus(std::string_view text) {
    // Sized first, then given the text and painted whole: a label given a
    // text while it still has its old width would wrap or clip it, and
    // repaint only the strip its resizing exposed.
    const std::wstring shown = widen(text);
    const HWND status = control(Role::status);
    fitStatusLine(shown);
    ::SetWindowTextW(status, shown.c_str());
    ::InvalidateRect(status, nullptr, TRUE);
    vokarin::win32::announceTextChange(status);
}

void GameWindow::disableSpin() {
    // The focus goes to Exit first, so that it never rests on a disabled
    // control; the spin-key rule hears of it (BN_SETFOCUS).
    ::SetFocus(control(Role::exit));
    ::EnableWindow(control(Role::spin), FALSE);
}

LRESULT CALLBACK GameWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<GameWindow*>(creation->lpCreateParams);
        self->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
    auto* self = reinterpret_cast<GameWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return self != nullptr ? self->handle(message, wParam, lParam)
                           : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT GameWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == controlId(Role::spin)) {
            spin();
            return 0;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == controlId(Role::exit)) {
            saveAndExit();
            return 0;
        }
        if (HIWORD(wParam) == BN_SETFOCUS && LOWORD(wParam) == controlId(Role::exit)) {
            // The message being handled is the input that moved the focus.
            spinKeys_.focusCameToExit(static_cast<DWORD>(::GetMessageTime()));
            return 0;
        }
        break;
    case WM_ERASEBKGND: {
        // The background label: its ground over the whole client area.
        RECT client{};
        ::GetClientRect(window_, &client);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        ::FillRect(reinterpret_cast<HDC>(wParam), &client,
                   brushFor(design::controlFor(Role::background).ground));
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        const auto context = reinterpret_cast<HDC>(wParam);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        const design::Control* designed = designOf(reinterpret_cast<HWND>(lParam));
        if (designed == nullptr) {
            break;
        }
        ::SetTextColor(context, colourOf(designed->ink));
        ::SetBkColor(context, colourOf(designed->ground));
        return reinterpret_cast<LRESULT>(brushFor(designed->ground));
    }
    case WM_SETCURSOR: {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        const design::Control* designed = designOf(reinterpret_cast<HWND>(wParam));
        if (designed != nullptr && designed->noEntryCursor && LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_NO));
            return TRUE;
        }
        break;
    }
    case WM_DPICHANGED: {
        layOut(HIWORD(wParam));
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(window_, nullptr, suggested->left, suggested->top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_GETMINMAXINFO: {
        // Maximised, the window keeps its designed size.
        RECT frame{0, 0, scaled(design::clientSize.width, dpi_),
                   scaled(design::clientSize.height, dpi_)};
        ::AdjustWindowRectExForDpi(&frame, windowStyle, FALSE, windowExStyle, dpi_);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMaxSize = {frame.right - frame.left, frame.bottom - frame.top};
        return 0;
    }
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(window_, message, wParam, lParam);
}
