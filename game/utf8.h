#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vokarin {

// Takes one code point off the front of UTF-8 text. A malformed, truncated,
// overlong or surrogate sequence gives nothing, and only its first byte is
// taken, so the caller can go on after it. text must not be empty.
std::optional<char32_t> takeUtf8(std::string_view& text);

void appendUtf8(std::string& out, char32_t codePoint);

} // namespace vokarin
