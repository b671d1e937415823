#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vokarin {

// The most characters of a message the error box shows.
inline constexpr std::size_t maxDisplayLength = 200;

// A message (UTF-8) as it can be shown to the player, for texts that came
// from a file or the player and may be huge or binary. The message itself
// keeps the text exactly; this is only how it is shown. Control and invisible
// formatting characters appear as "<U+XXXX>", malformed UTF-8 as U+FFFD, and
// a message longer than maxDisplayLength characters keeps its beginning and
// its end around an ellipsis ("…"), so that a parse message still ends in
// "' is not a valid integer value". The result is at most maxDisplayLength
// characters long and never cuts through one shown character.
std::string displayMessage(std::string_view message);

} // namespace vokarin
