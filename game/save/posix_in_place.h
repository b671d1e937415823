#pragma once

#include "game/save/posix_descriptor.h"

#include <string_view>
#include <sys/types.h>

namespace vokarin::file_access::posix {

// Overwrites a regular file of `oldSize` bytes through the descriptor it is
// open on, for where it cannot be replaced. The room for the new text is
// claimed first, so a full disk or the process's file size limit refuses
// the save before any old byte is touched. At every moment the first line
// is the old text or the new, as planInPlaceWrite lays out the write and
// the cut. Throws FileError.
void overwrite(const Descriptor& file, std::string_view bytes, off_t oldSize);

} // namespace vokarin::file_access::posix
