#include "game/counter_presence.h"

#include "game/counter_file.h"

#include <system_error>

namespace vokarin {
namespace {

// An entry of any kind: the game's opening would try it.
bool entryExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

} // namespace

bool holdsNoCounterFile(const std::filesystem::path& folder) {
    return !entryExists(folder / bankFileName) && !entryExists(folder / spreadFileName);
}

} // namespace vokarin
