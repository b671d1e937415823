#include "open_and_save.h"

#include "file_error.h"
#include "integer_text.h"
#include "spin.h"

#include <algorithm>
#include <filesystem>

namespace vokarin {

std::int32_t coinsForRoubles(std::int32_t roubles) {
    // In 64 bits so that r + 2 cannot overflow; floor division by hand since
    // C++ division truncates towards zero.
    const std::int64_t shifted = std::int64_t{roubles} + 2;
    const std::int64_t coins = shifted >= 0 ? shifted / 5 : -((-shifted + 4) / 5);
    return static_cast<std::int32_t>(std::min<std::int64_t>(coins, maxCoins));
}

namespace {

// Reads a counter file; when that fails on a regular file that is there,
// the file is marked unread before the failure goes on.
std::string readOrMarkUnread(const std::filesystem::path& path, bool& unread) {
    try {
        return readCounterFile(path);
    } catch (const FileError&) {
        std::error_code ignored;
        unread = std::filesystem::is_regular_file(path, ignored);
        throw;
    }
}

void setSpread(MachineState& machine, MachineFields& fields, std::int32_t spread) {
    machine.spread = spread;
    fields.setEdit4(formatInteger(spread));
}

} // namespace

void restoreCounters(MachineState& machine, MachineFields& fields, const CounterFiles& files) {
    // Whatever fails below, the machine plays with a counter that pays.
    setSpread(machine, fields, spreadAtOpening(std::nullopt));
    machine.unread = {};

    // The takings field keeps the file's text as it is; every spin parses it
    // afresh, so here it is only checked.
    const std::string bankLine = readOrMarkUnread(files.bank, machine.unread.bank);
    fields.setEdit2(bankLine);
    parseInteger(bankLine);

    setSpread(machine, fields,
              spreadAtOpening(parseInteger(readOrMarkUnread(files.spread, machine.unread.spread))));
}

void openPlay(MachineState& machine, MachineFields& fields, const StakeQuestion& askStake,
              const CounterFiles& files) {
    fields.setEdit1(openingDisplay);
    restoreCounters(machine, fields, files);

    const std::int32_t coins = coinsForRoubles(parseInteger(askStake()));
    fields.setEdit3(formatInteger(coins));
    if (!canSpin(coins)) {
        stopSpinning(fields);
    }
}

void savePlay(const MachineFields& fields, const CounterFiles& files, MachineState::Unread unread) {
    writeCounterFile(files.bank, fields.edit2(), !unread.bank);
    writeCounterFile(files.spread, fields.edit4(), !unread.spread);
}

} // namespace vokarin
