#pragma once

#include <string>
#include <string_view>

// The texts of the game's window and dialogs (UTF-8), for every window built
// on the game, and the rules that make its titles.
namespace vokarin::window_texts {

inline constexpr std::string_view caption = "Vokarin v1.1";
inline constexpr std::string_view statusAtStart = "Кидайте монету";
inline constexpr std::string_view coinsHeading = "Ваши монеты по 5 руб.";
inline constexpr std::string_view makersMark = "®Quv";
inline constexpr std::string_view panelCaption = "Panel1";
inline constexpr std::string_view spinCaption = "Кинуть";
inline constexpr std::string_view exitCaption = "Выход";
inline constexpr std::string_view displayAtStart = "777";
inline constexpr std::string_view coinsAtStart = "20";
inline constexpr std::string_view hiddenFieldAtStart = "0";
// Why the game does not start on Windows: the player's folder under
// LOCALAPPDATA (the Start-menu shortcut's option), or a working folder that
// is the system's own (where wine starts a program whose folder it cannot
// map, or a shortcut gone wrong). A folder's name follows each "folder ".
inline constexpr std::string_view localAppDataUnset =
    "The game's folder cannot be found: LOCALAPPDATA is not set";
inline constexpr std::string_view localAppDataRelative =
    "The game's folder cannot be found: LOCALAPPDATA is not a full path";
inline constexpr std::string_view playersFolder = "The game's folder ";
inline constexpr std::string_view cannotBeMade = " cannot be made: ";
inline constexpr std::string_view cannotBeEntered = " cannot be entered: ";
inline constexpr std::string_view isAFile = " is a file, not a folder";
inline constexpr std::string_view workingFolder = "The working folder ";
inline constexpr std::string_view isTheWindowsFolder =
    " is the Windows folder, where the game keeps no counters: start it from its shortcut or "
    "from a folder of your own";

// What the error box says when a handler runs out of memory.
inline constexpr std::string_view outOfMemory = "Out of memory";

inline constexpr std::string_view stakeTitle = "Добро пожаловать!";
inline constexpr std::string_view stakePrompt = "Введите вашу сумму в руб.(max 250)";
inline constexpr std::string_view stakeDefault = "100";
inline constexpr std::size_t stakeMaxLength = 255;
inline constexpr std::string_view okCaption = "OK";
inline constexpr std::string_view cancelCaption = "Cancel";

// Names and descriptions screen readers give the controls.
inline constexpr std::string_view displayName = "Выпавшее число";
inline constexpr std::string_view coinsName = "Ваши монеты";
inline constexpr std::string_view statusName = "Сообщение автомата";
inline constexpr std::string_view combinationsName = "Таблица выигрышей: комбинации";
inline constexpr std::string_view prizesName = "Таблица выигрышей: выигрыш в монетах";
inline constexpr std::string_view spinName = "Кинуть монету";
inline constexpr std::string_view spinDescription = "Сыграть один раз за одну монету";
inline constexpr std::string_view exitName = "Выход";
inline constexpr std::string_view exitDescription = "Сохранить выручку автомата и выйти";

// The application's title from its executable's file name (directory
// already removed): the name cut at its first full stop, every character
// after the first in lower case. `lower` lowers a run of code units in
// place; a first character of two code units (a surrogate pair) is kept
// whole.
template <typename Char, typename Lower>
std::basic_string<Char> titleFromFileName(std::basic_string_view<Char> fileName, Lower&& lower) {
    std::basic_string<Char> stem(fileName.substr(0, fileName.find(Char('.'))));
    if (stem.empty()) {
        return stem;
    }
    const auto first = static_cast<char32_t>(stem.front());
    const std::size_t firstLength =
        sizeof(Char) == 2 && first >= 0xD800 && first <= 0xDBFF && stem.size() > 1 ? 2 : 1;
    lower(stem.data() + firstLength, stem.size() - firstLength);
    return stem;
}

// The error box's text: the message with a full stop added when its last
// character is a letter or a digit, as `isLetterOrDigit` (given the last
// character) says.
template <typename Char, typename IsLetterOrDigit>
std::basic_string<Char> errorBoxText(std::basic_string<Char> message,
                                     IsLetterOrDigit&& isLetterOrDigit) {
    if (!message.empty() && isLetterOrDigit(std::basic_string_view<Char>(message))) {
        message += Char('.');
    }
    return message;
}

} // namespace vokarin::window_texts
