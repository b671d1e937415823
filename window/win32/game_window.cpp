#include "Unit1.h"

#include "error_box.h"
#include "game/open_and_save.h"
#include "game/pay_table.h"
#include "game/spin.h"
#include "window/common/window_texts.h"
#include "resource_ids.h"
#include "screen_reader_names.h"
#include "stake_dialog.h"
#include "wide_text.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

namespace texts = vokarin::window_texts;
using vokarin::win32::narrow;
using vokarin::win32::widen;

constexpr wchar_t windowClass[] = L"Tchis";
constexpr int spinId = VOKARIN_BUTTON1;
constexpr int exitId = VOKARIN_BUTTON2;
constexpr int edit1Id = VOKARIN_EDIT1;
constexpr int edit2Id = VOKARIN_EDIT2;
constexpr int edit3Id = VOKARIN_EDIT3;
constexpr int edit4Id = VOKARIN_EDIT4;
constexpr int label1Id = VOKARIN_LABEL1;

// Places and sizes at 96 pixels per inch, in client pixels.
struct Design {
    int left, top, width, height;
};
constexpr Design clientSize{0, 0, 305, 345};
constexpr POINT designedPlace{369, 286};
constexpr Design label1Design{48, 192, 81, 13};
constexpr Design label2Design{32, 136, 145, 16};
constexpr Design label4Design{264, 216, 30, 13};
constexpr Design panel1Design{200, 8, 97, 201};
constexpr Design memo1Design{208, 16, 41, 185};
constexpr Design button1Design{64, 80, 81, 25};
constexpr Design edit1Design{78, 16, 54, 52};
constexpr Design edit2Design{232, 240, 65, 21};
constexpr Design edit3Design{88, 152, 33, 41};
constexpr Design memo2Design{243, 16, 49, 185};
constexpr Design button2Design{216, 312, 75, 25};
constexpr Design edit4Design{232, 264, 65, 21};

constexpr COLORREF teal = RGB(0, 128, 128);
constexpr COLORREF olive = RGB(128, 128, 0);
constexpr COLORREF navy = RGB(0, 0, 128);
constexpr COLORREF purple = RGB(128, 0, 128);
constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF white = RGB(255, 255, 255);
constexpr COLORREF black = RGB(0, 0, 0);

// A spin key pressed within this long after the focus moved to Exit was
// meant for Spin.
constexpr DWORD spinKeyGraceMs = 500;

constexpr DWORD windowStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD windowExStyle = WS_EX_CONTROLPARENT;

int scaled(int designed, UINT dpi) {
    return ::MulDiv(designed, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

// The face by the designed name where it is installed, else the first of
// the stand-ins that is.
std::wstring installedFace(std::initializer_list<const wchar_t*> faces) {
    const HDC screen = ::GetDC(nullptr);
    std::wstring chosen;
    for (const wchar_t* face : faces) {
        LOGFONTW wanted{};
        wanted.lfCharSet = DEFAULT_CHARSET;
        ::lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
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
            chosen = face;
            break;
        }
    }
    ::ReleaseDC(nullptr, screen);
    return chosen.empty() ? std::wstring(*faces.begin()) : chosen;
}

// A font by its character height in pixels at 96 pixels per inch.
HFONT makeFont(const std::wstring& face, int designedHeight, bool bold, BYTE charset, UINT dpi) {
    return ::CreateFontW(-scaled(designedHeight, dpi), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                         FALSE, FALSE, charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

std::wstring textOf(HWND control) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The pay table's columns, one line each: the winning numbers and what
// they pay.
std::string payTableColumn(bool prizes) {
    std::string column;
    for (const vokarin::PayRow& row : vokarin::payTable) {
        if (!column.empty()) {
            column += "\r\n";
        }
        column += prizes ? "x " + std::to_string(row.coinsWon) : std::to_string(row.shown);
    }
    return column;
}

} // namespace

Tchis::Tchis(vokarin::RandomSource& random) : random_(random) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClassInfo{};
    windowClassInfo.cbSize = sizeof windowClassInfo;
    windowClassInfo.lpfnWndProc = &Tchis::procedure;
    windowClassInfo.hInstance = instance;
    windowClassInfo.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClassInfo.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
    windowClassInfo.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClassInfo.lpszClassName = windowClass;
    ::RegisterClassExW(&windowClassInfo);

    teal_ = ::CreateSolidBrush(teal);
    olive_ = ::CreateSolidBrush(olive);
    chis_ = ::CreateWindowExW(windowExStyle, windowClass, widen(texts::caption).c_str(),
                              windowStyle, designedPlace.x, designedPlace.y, CW_USEDEFAULT,
                              CW_USEDEFAULT, nullptr, nullptr, instance, this);
    createControls();
    layOut(::GetDpiForWindow(chis_));
    describeForScreenReaders();
    FormCreate();
}

Tchis::~Tchis() {
    if (::IsWindow(chis_) != 0) {
        ::DestroyWindow(chis_);
    }
    for (HFONT font :
         {windowFont_, spinFont_, headingFont_, tableFont_, displayFont_, coinsFont_}) {
        ::DeleteObject(font);
    }
    ::DeleteObject(teal_);
    ::DeleteObject(olive_);
}

void Tchis::createControls() {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    const auto child = [&](const wchar_t* kind, std::string_view text, DWORD style,
                           DWORD exStyle = 0, int id = 0) {
        return ::CreateWindowExW(
            exStyle, kind, widen(text).c_str(), WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
            // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
            chis_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    };
    // The background label is the window's own teal surface (WM_ERASEBKGND).
    Label1 =
        child(L"STATIC", texts::statusAtStart, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, label1Id);
    Label2 = child(L"STATIC", texts::coinsHeading, WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    Label4 = child(L"STATIC", texts::makersMark, WS_VISIBLE | SS_LEFT | SS_NOPREFIX);
    Panel1 = child(L"STATIC", texts::panelCaption,
                   WS_VISIBLE | WS_BORDER | SS_CENTER | SS_CENTERIMAGE | SS_NOPREFIX);
    // Lines wider than a memo run on out of sight rather than wrap.
    const DWORD memoStyle =
        WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;
    Memo1 = child(L"EDIT", payTableColumn(false), memoStyle);
    Button1 =
        child(L"BUTTON", texts::spinCaption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, spinId);
    Edit1 =
        child(L"EDIT", texts::displayAtStart,
              WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, edit1Id);
    Edit2 = child(L"EDIT", texts::hiddenFieldAtStart, ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, edit2Id);
    Edit3 = child(L"EDIT", texts::coinsAtStart,
                  WS_VISIBLE | WS_TABSTOP | ES_READONLY | ES_AUTOHSCROLL, 0, edit3Id);
    Memo2 = child(L"EDIT", payTableColumn(true), memoStyle);
    Button2 =
        child(L"BUTTON", texts::exitCaption, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, exitId);
    Edit4 = child(L"EDIT", texts::hiddenFieldAtStart, ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, edit4Id);

    // The keyboard follows the order of the children: the designed tab
    // order first, the labels last and below every other control.
    HWND previous = HWND_TOP;
    for (HWND control : {Button1, Edit1, Edit2, Edit3, Memo2, Memo1, Panel1, Button2, Edit4, Label4,
                         Label2, Label1}) {
        ::SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    }
}

void Tchis::makeFonts(UINT dpi) {
    for (HFONT font :
         {windowFont_, spinFont_, headingFont_, tableFont_, displayFont_, coinsFont_}) {
        ::DeleteObject(font);
    }
    const std::wstring sans = installedFace({L"MS Sans Serif", L"Microsoft Sans Serif", L"Tahoma",
                                             L"Arial", L"Liberation Sans", L"DejaVu Sans"});
    const std::wstring serif =
        installedFace({L"Palatino Linotype", L"Book Antiqua", L"Palatino", L"P052",
                       L"TeX Gyre Pagella", L"Times New Roman", L"DejaVu Serif"});
    windowFont_ = makeFont(sans, 11, false, DEFAULT_CHARSET, dpi);
    spinFont_ = makeFont(sans, 11, true, DEFAULT_CHARSET, dpi);
    headingFont_ = makeFont(sans, 13, false, DEFAULT_CHARSET, dpi);
    tableFont_ = makeFont(serif, 19, true, RUSSIAN_CHARSET, dpi);
    displayFont_ = makeFont(serif, 32, true, RUSSIAN_CHARSET, dpi);
    coinsFont_ = makeFont(serif, 24, true, RUSSIAN_CHARSET, dpi);
}

void Tchis::layOut(UINT dpi) {
    dpi_ = dpi;
    makeFonts(dpi);
    const auto place = [dpi](HWND control, const Design& at, HFONT font) {
        ::SetWindowPos(control, nullptr, scaled(at.left, dpi), scaled(at.top, dpi),
                       scaled(at.width, dpi), scaled(at.height, dpi),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    };
    place(Label1, label1Design, windowFont_);
    place(Label2, label2Design, headingFont_);
    place(Label4, label4Design, windowFont_);
    place(Panel1, panel1Design, windowFont_);
    place(Memo1, memo1Design, tableFont_);
    place(Button1, button1Design, spinFont_);
    place(Edit1, edit1Design, displayFont_);
    place(Edit2, edit2Design, windowFont_);
    place(Edit3, edit3Design, coinsFont_);
    place(Memo2, memo2Design, tableFont_);
    place(Button2, button2Design, windowFont_);
    place(Edit4, edit4Design, windowFont_);
    fitStatusLine();

    RECT frame{0, 0, scaled(clientSize.width, dpi), scaled(clientSize.height, dpi)};
    ::AdjustWindowRectExForDpi(&frame, windowStyle, FALSE, windowExStyle, dpi);
    ::SetWindowPos(chis_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Tchis::fitStatusLine() {
    // The status line is as wide as its text.
    const std::wstring text = textOf(Label1);
    const HDC context = ::GetDC(Label1);
    const HGDIOBJ previous = ::SelectObject(context, windowFont_);
    SIZE extent{};
    ::GetTextExtentPoint32W(context, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(context, previous);
    ::ReleaseDC(Label1, context);
    // A stand-in face may reach lower than the designed one.
    const int height = std::max<int>(scaled(label1Design.height, dpi_), extent.cy);
    ::SetWindowPos(Label1, nullptr, 0, 0, extent.cx, height,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(chis_, nullptr, TRUE);
}

void Tchis::describeForScreenReaders() {
    using vokarin::win32::nameForScreenReaders;
    nameForScreenReaders(Edit1, texts::displayName);
    nameForScreenReaders(Edit3, texts::coinsName);
    nameForScreenReaders(Label1, texts::statusName);
    nameForScreenReaders(Memo1, texts::combinationsName);
    nameForScreenReaders(Memo2, texts::prizesName);
    nameForScreenReaders(Button1, texts::spinName, texts::spinDescription);
    nameForScreenReaders(Button2, texts::exitName, texts::exitDescription);
}

void Tchis::show() {
    // Wholly on the work area of the monitor the window is on, the designed
    // place where it fits.
    RECT frame{};
    ::GetWindowRect(chis_, &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(chis_, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    const LONG width = frame.right - frame.left;
    const LONG height = frame.bottom - frame.top;
    const LONG left = std::max(work.left, std::min(frame.left, work.right - width));
    const LONG top = std::max(work.top, std::min(frame.top, work.bottom - height));
    ::SetWindowPos(chis_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(chis_, SW_SHOWNORMAL);
    ::UpdateWindow(chis_);
    // Spin holds the focus when the window opens, unless the opening left it
    // disabled.
    ::SetFocus(::IsWindowEnabled(Button1) != 0 ? Button1 : Button2);
}

bool Tchis::preTranslate(MSG& message) {
    const bool spinKey =
        ((message.message == WM_KEYDOWN || message.message == WM_KEYUP) &&
         (message.wParam == VK_SPACE || message.wParam == VK_RETURN)) ||
        (message.message == WM_CHAR && (message.wParam == L' ' || message.wParam == L'\r'));
    if (spinKey && message.hwnd == Button2) {
        bool& swallowed = message.wParam == VK_SPACE || message.wParam == L' ' ? spaceSwallowed_
                                                                               : returnSwallowed_;
        if (message.message == WM_KEYDOWN) {
            // A held key repeating, or one pressed right after the focus came
            // here from a disabled Spin, was meant for Spin.
            const bool repeat = (message.lParam & (LPARAM{1} << 30)) != 0;
            swallowed = repeat || ::GetTickCount() - exitFocusedAt_ < spinKeyGraceMs;
            if (swallowed) {
                return true;
            }
        } else if (swallowed) {
            if (message.message == WM_KEYUP) {
                swallowed = false;
            }
            return true;
        }
    }
    return ::IsDialogMessageW(chis_, &message) != 0;
}

void Tchis::FormCreate() {
    vokarin::win32::runHandler(
        [this] { vokarin::openPlay(machine_, *this, vokarin::win32::askStake, files_); });
}

void Tchis::Button1Click() {
    vokarin::win32::runHandler([this] { vokarin::playSpin(machine_, *this, random_); });
}

void Tchis::Button2Click() {
    vokarin::win32::runHandler([this] {
        vokarin::savePlay(*this, machine_.opened, files_);
        ::DestroyWindow(chis_);
    });
}

std::string Tchis::bankText() const {
    return narrow(textOf(Edit2));
}
std::string Tchis::coinsText() const {
    return narrow(textOf(Edit3));
}
std::string Tchis::spreadMirror() const {
    return narrow(textOf(Edit4));
}

void Tchis::setDisplay(std::string_view text) {
    ::SetWindowTextW(Edit1, widen(text).c_str());
}
void Tchis::setBankText(std::string_view text) {
    ::SetWindowTextW(Edit2, widen(text).c_str());
}
void Tchis::setCoinsText(std::string_view text) {
    ::SetWindowTextW(Edit3, widen(text).c_str());
}
void Tchis::setSpreadMirror(std::string_view text) {
    ::SetWindowTextW(Edit4, widen(text).c_str());
}

void Tchis::setStatus(std::string_view text) {
    ::SetWindowTextW(Label1, widen(text).c_str());
    fitStatusLine();
    vokarin::win32::announceTextChange(Label1);
}

void Tchis::disableSpin() {
    // The focus goes to Exit first, so that it never rests on a disabled
    // control; the key that was spinning is kept from pressing Exit.
    exitFocusedAt_ = ::GetTickCount();
    ::SetFocus(Button2);
    ::EnableWindow(Button1, FALSE);
}

LRESULT CALLBACK Tchis::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* self = static_cast<Tchis*>(creation->lpCreateParams);
        self->chis_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
    auto* self = reinterpret_cast<Tchis*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    return self != nullptr ? self->handle(message, wParam, lParam)
                           : ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Tchis::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == spinId) {
            Button1Click();
            return 0;
        }
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == exitId) {
            Button2Click();
            return 0;
        }
        break;
    case WM_ERASEBKGND: {
        // The background label: teal over the whole client area.
        RECT client{};
        ::GetClientRect(chis_, &client);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, teal_);
        return 1;
    }
    case WM_CTLCOLORSTATIC: {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        const auto context = reinterpret_cast<HDC>(wParam);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        const auto control = reinterpret_cast<HWND>(lParam);
        if (control == Edit1) {
            ::SetTextColor(context, red);
            ::SetBkColor(context, ::GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
        }
        const bool onOlive = control == Panel1;
        ::SetTextColor(context, control == Edit3 ? purple : control == Label2 ? white : black);
        ::SetBkColor(context, onOlive ? olive : teal);
        return reinterpret_cast<LRESULT>(onOlive ? olive_ : teal_);
    }
    case WM_CTLCOLOREDIT: {
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        const auto context = reinterpret_cast<HDC>(wParam);
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        const auto control = reinterpret_cast<HWND>(lParam);
        if (control == Memo1 || control == Memo2) {
            ::SetTextColor(context, navy);
            ::SetBkColor(context, olive);
            return reinterpret_cast<LRESULT>(olive_);
        }
        break;
    }
    case WM_SETCURSOR:
        // The coin count shows the no-entry cursor.
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        if (reinterpret_cast<HWND>(wParam) == Edit3 && LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(::LoadCursorW(nullptr, IDC_NO));
            return TRUE;
        }
        break;
    case WM_DPICHANGED: {
        layOut(HIWORD(wParam));
        // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(chis_, nullptr, suggested->left, suggested->top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_GETMINMAXINFO: {
        // Maximised, the window keeps its designed size.
        RECT frame{0, 0, scaled(clientSize.width, dpi_), scaled(clientSize.height, dpi_)};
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
    return ::DefWindowProcW(chis_, message, wParam, lParam);
}
