#include "player_folder.h"

#include "game/file_error.h"
#include "wide_text.h"

#include <filesystem>
#include <windows.h>

namespace vokarin::win32 {

std::optional<std::string> enterPlayerFolder() {
    std::wstring localAppData(MAX_PATH, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", localAppData.data(),
                                                   static_cast<DWORD>(localAppData.size()));
    if (length == 0 || length >= localAppData.size()) {
        return "The game's folder cannot be found: LOCALAPPDATA is not set";
    }
    localAppData.resize(length);
    const std::filesystem::path base(localAppData);
    if (!base.is_absolute()) {
        return "The game's folder cannot be found: LOCALAPPDATA is not a full path";
    }
    const std::filesystem::path folder = base / L"Vokarin";
    if (::CreateDirectoryW(folder.c_str(), nullptr) == 0) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS) {
            return "The game's folder " + narrow(folder.wstring()) +
                   " cannot be made: " + fileErrorMessage(static_cast<int>(error));
        }
    }
    if (::SetCurrentDirectoryW(folder.c_str()) == 0) {
        const DWORD error = ::GetLastError();
        return "The game's folder " + narrow(folder.wstring()) +
               " cannot be entered: " + fileErrorMessage(static_cast<int>(error));
    }
    return std::nullopt;
}

} // namespace vokarin::win32
