#pragma once

#include <filesystem>

namespace vokarin {

// True when `folder` holds neither counter file ("data.dm" nor "via.pb"),
// as an entry of any kind, a dangling link included: the game's opening
// finds no file there and opens a new machine. A folder that does not
// exist holds neither.
bool holdsNoCounterFile(const std::filesystem::path& folder);

} // namespace vokarin
