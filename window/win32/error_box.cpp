#include "error_box.h"

#include "game/display_text.h"
#include "wide_text.h"
#include "window/common/window_texts.h"

#include <windows.h>

namespace vokarin::win32 {

std::wstring applicationTitle() {
    std::wstring path(128, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::wstring_view fileName =
        std::wstring_view(path).substr(path.find_last_of(L"\\/") + 1);
    return window_texts::titleFromFileName(fileName, [](wchar_t* text, std::size_t length) {
        ::CharLowerBuffW(text, static_cast<DWORD>(length));
    });
}

void showErrorBox(std::string_view message) {
    const std::wstring text =
        window_texts::errorBoxText(widen(displayMessage(message)), [](std::wstring_view shown) {
            WORD type = 0;
            // A surrogate pair at the end is classified by its last unit,
            // which the system types like the pair's letter class.
            ::GetStringTypeW(CT_CTYPE1, &shown.back(), 1, &type);
            return (type & (C1_ALPHA | C1_DIGIT)) != 0;
        });
    // No owner: the box may come before the main window is shown, and keeps
    // the whole task modal.
    ::MessageBoxW(nullptr, text.c_str(), applicationTitle().c_str(),
                  MB_OK | MB_ICONERROR | MB_TASKMODAL);
}

} // namespace vokarin::win32
