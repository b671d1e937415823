#pragma once

#include "game/counter_file.h"
#include "game/file_access.h"
#include "game/game_error.h"
#include "game/machine.h"

#include <filesystem>
#include <string_view>

namespace vokarin::support {

// What an opening now would see under the name.
inline file_access::FileIdentity seenNow(const std::filesystem::path& path) {
    file_access::FileIdentity seen;
    try {
        readCounterFile(path, seen);
    } catch (const GameError&) {
        // seen says what failed
    }
    return seen;
}

// What an opening now would see under both names.
inline MachineState::Opened openedNow(const CounterFiles& files) {
    return {seenNow(files.bank), seenNow(files.spread)};
}

// Exit's write of one file after an opening that saw what is there now.
inline void writeAfterOpening(const std::filesystem::path& path, std::string_view text) {
    file_access::FileIdentity seen = seenNow(path);
    writeCounterFile(path, text, seen);
}

} // namespace vokarin::support
