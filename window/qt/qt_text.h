#pragma once

#include <QString>
#include <string_view>

namespace vokarin::window {

// The game's UTF-8 text (a field's text, a caption from the game's window
// texts) as the toolkit's string.
inline QString qtText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace vokarin::window
