#include "stake_dialog.h"

#include "resource_ids.h"
#include "wide_text.h"
#include "window/common/window_texts.h"

#include <windows.h>

namespace vokarin::win32 {
namespace {

struct Answer {
    std::string text{window_texts::stakeDefault};
};

INT_PTR CALLBACK stakeDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: {
        ::SetWindowLongPtrW(dialog, DWLP_USER, lParam);
        ::SetWindowTextW(dialog, widen(window_texts::stakeTitle).c_str());
        ::SetDlgItemTextW(dialog, VOKARIN_STAKE_PROMPT, widen(window_texts::stakePrompt).c_str());
        ::SetDlgItemTextW(dialog, IDOK, widen(window_texts::okCaption).c_str());
        ::SetDlgItemTextW(dialog, IDCANCEL, widen(window_texts::cancelCaption).c_str());
        const HWND edit = ::GetDlgItem(dialog, VOKARIN_STAKE_EDIT);
        ::SendMessageW(edit, EM_LIMITTEXT, window_texts::stakeMaxLength, 0);
        ::SetWindowTextW(edit, widen(window_texts::stakeDefault).c_str());
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        ::SetFocus(edit);
        // The focus is set here, so the dialog manager must not move it.
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // NOLINTNEXTLINE(performance-no-int-to-ptr): a message parameter holds it
            auto* answer = reinterpret_cast<Answer*>(::GetWindowLongPtrW(dialog, DWLP_USER));
            const HWND edit = ::GetDlgItem(dialog, VOKARIN_STAKE_EDIT);
            std::wstring typed(static_cast<std::size_t>(::GetWindowTextLengthW(edit)) + 1, L'\0');
            typed.resize(static_cast<std::size_t>(
                ::GetWindowTextW(edit, typed.data(), static_cast<int>(typed.size()))));
            answer->text = narrow(typed);
            ::EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            // Esc and the close box come here too; the answer stays "100".
            ::EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

std::string askStake() {
    Answer answer;
    ::DialogBoxParamW(::GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VOKARIN_STAKE_DIALOG), nullptr,
                      stakeDialogProcedure, reinterpret_cast<LPARAM>(&answer));
    return answer.text;
}

} // namespace vokarin::win32
