#include "player_folder.h"

#include "game/file_error.h"
#include "wide_text.h"
#include "window/common/window_texts.h"

#include <filesystem>
#include <windows.h>

namespace vokarin::win32 {
namespace {

namespace texts = window_texts;

// A text a system call fills in, of whatever length it turns out to need:
// fill(buffer, size) returns the length written, or the size needed (with
// its terminator) when the buffer was too small; 0 on failure.
template <typename Fill> std::wstring filledText(Fill&& fill) {
    std::wstring text(128, L'\0');
    for (;;) {
        const DWORD length = fill(text.data(), static_cast<DWORD>(text.size()));
        if (length < text.size()) {
            text.resize(length);
            return text;
        }
        text.resize(length);
    }
}

// The extended-length form of an absolute path, which the file calls take
// at any length; the path normalised first, as that form is taken as it
// stands.
std::wstring extended(const std::filesystem::path& path) {
    const std::wstring plain = path.lexically_normal().make_preferred().wstring();
    return plain.starts_with(LR"(\\)") ? plain : LR"(\\?\)" + plain;
}

// A folder call's failure in words: the game's file messages where they
// fit, else the system's own text.
std::string inWords(DWORD error) {
    const std::string message = fileErrorMessage(static_cast<int>(error));
    if (!message.starts_with("I/O error")) {
        return message;
    }
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words(text != nullptr ? text : L"", length);
    ::LocalFree(text);
    // The error box adds the full stop.
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' ||
                              words.back() == L' ' || words.back() == L'.')) {
        words.pop_back();
    }
    return words.empty() ? message : narrow(words);
}

std::string folderFailure(const std::filesystem::path& folder, std::string_view what, DWORD error) {
    std::string text(texts::playersFolder);
    text += narrow(folder.wstring());
    if (error == ERROR_DIRECTORY) {
        text += texts::isAFile;
    } else {
        text += what;
        text += inWords(error);
    }
    return text;
}

bool sameFolder(std::wstring_view a, std::wstring_view b) {
    const auto trimmed = [](std::wstring_view path) {
        while (path.size() > 3 && (path.back() == L'\\' || path.back() == L'/')) {
            path.remove_suffix(1);
        }
        return path;
    };
    a = trimmed(a);
    b = trimmed(b);
    return !a.empty() && ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

} // namespace

std::optional<std::string> enterPlayerFolder() {
    const std::wstring localAppData = filledText([](wchar_t* buffer, DWORD size) {
        return ::GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, size);
    });
    if (localAppData.empty()) {
        return std::string(texts::localAppDataUnset);
    }
    const std::filesystem::path base(localAppData);
    if (!base.is_absolute()) {
        return std::string(texts::localAppDataRelative);
    }
    const std::filesystem::path folder = base / L"Vokarin";
    const std::wstring reachable = extended(folder);
    if (::CreateDirectoryW(reachable.c_str(), nullptr) == 0) {
        const DWORD error = ::GetLastError();
        if (error != ERROR_ALREADY_EXISTS) {
            return folderFailure(folder, texts::cannotBeMade, error);
        }
        const DWORD attributes = ::GetFileAttributesW(reachable.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            return folderFailure(folder, texts::cannotBeEntered, ERROR_DIRECTORY);
        }
    }
    if (::SetCurrentDirectoryW(folder.c_str()) == 0 &&
        ::SetCurrentDirectoryW(reachable.c_str()) == 0) {
        return folderFailure(folder, texts::cannotBeEntered, ::GetLastError());
    }
    return std::nullopt;
}

std::optional<std::string> workingFolderRefusal() {
    const std::wstring working = filledText(
        [](wchar_t* buffer, DWORD size) { return ::GetCurrentDirectoryW(size, buffer); });
    const std::wstring windows = filledText(
        [](wchar_t* buffer, DWORD size) { return ::GetWindowsDirectoryW(buffer, size); });
    const std::wstring system =
        filledText([](wchar_t* buffer, DWORD size) { return ::GetSystemDirectoryW(buffer, size); });
    if (sameFolder(working, windows) || sameFolder(working, system)) {
        std::string text(texts::workingFolder);
        text += narrow(working);
        text += texts::isTheWindowsFolder;
        return text;
    }
    return std::nullopt;
}

} // namespace vokarin::win32
