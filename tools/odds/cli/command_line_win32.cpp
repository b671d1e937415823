// The command line through the wide-character API: argv holds the arguments
// in the code page, which loses every character outside it.
#include "tools/odds/cli/command_line.h"

#include <memory>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace vokarin::odds {
namespace {

std::string utf8Of(const wchar_t* wide) {
    // Given a length of -1, the call counts the terminating null: an empty string gives 1 and a
    // failure 0, and both come back as empty text.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    // The second call wrote the null too, so it is cut off: "abc" takes 4 bytes and leaves 3.
    text.resize(static_cast<std::size_t>(size) - 1);
    return text;
}

} // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    int count = 0;
    // The pointers and the strings they point to are one block that LocalFree releases, so each
    // string is converted before `wide` goes out of scope.
    const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> wide(
        ::CommandLineToArgvW(::GetCommandLineW(), &count), &::LocalFree);
    if (!wide) {
        return {argv + 1, argv + argc};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        arguments.push_back(utf8Of(wide.get()[i]));
    }
    return arguments;
}

std::filesystem::path argumentPath(const std::string& argument) {
    // An explicit length, unlike -1, counts no null, so `size` is exactly the path's length.
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, argument.data(),
                                           static_cast<int>(argument.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, argument.data(), static_cast<int>(argument.size()),
                          wide.data(), size);
    return wide;
}

} // namespace vokarin::odds
