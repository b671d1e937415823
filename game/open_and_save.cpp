#include "open_and_save.h"

#include "file_error.h"
#include "integer_text.h"
#include "spin.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <filesystem>
#include <new>

namespace vokarin {

std::int32_t coinsForRoubles(std::int32_t roubles) {
    // In 64 bits so that r + 2 cannot overflow; floor division by hand since
    // C++ division truncates towards zero.
    const std::int64_t shifted = std::int64_t{roubles} + 2;
    const std::int64_t coins = shifted >= 0 ? shifted / 5 : -((-shifted + 4) / 5);
    return static_cast<std::int32_t>(std::min<std::int64_t>(coins, maxCoins));
}

namespace {

void setSpread(MachineState& machine, MachineFields& fields, std::int32_t spread) {
    machine.spread = spread;
    fields.setSpreadMirror(formatInteger(spread));
}

} // namespace

void restoreCounters(MachineState& machine, MachineFields& fields, const CounterFiles& files) {
    // Whatever fails below, the machine plays with a counter that pays.
    setSpread(machine, fields, spreadAtOpening(std::nullopt));
    machine.opened = {};
    std::exception_ptr firstFailure;

    // The takings field keeps the file's text as it is; every spin parses it
    // afresh, so here it is only checked.
    try {
        const std::string bankLine = readCounterFile(files.bank, machine.opened.bank);
        fields.setBankText(bankLine);
        parseInteger(bankLine);
    } catch (const GameError&) {
        firstFailure = std::current_exception();
    } catch (const std::bad_alloc&) {
        // The line never reached the takings text whole: Exit must not save
        // what is there in its place.
        machine.opened.bank.kind = file_access::FileIdentity::Kind::unreadable;
        firstFailure = std::make_exception_ptr(FileError(ENOMEM));
    }

    // Read even when the takings failed: the counter file is then named as
    // read, so that Exit may still save the counter the machine plays with.
    try {
        setSpread(
            machine, fields,
            spreadAtOpening(parseInteger(readCounterFile(files.spread, machine.opened.spread))));
    } catch (const GameError&) {
        if (!firstFailure) {
            firstFailure = std::current_exception();
        }
    } catch (const std::bad_alloc&) {
        if (!firstFailure) {
            firstFailure = std::make_exception_ptr(FileError(ENOMEM));
        }
    }

    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

void openPlay(MachineState& machine, MachineFields& fields, const StakeQuestion& askStake,
              const CounterFiles& files) {
    fields.setDisplay(openingDisplay);
    restoreCounters(machine, fields, files);

    const std::int32_t coins = coinsForRoubles(parseInteger(askStake()));
    fields.setCoinsText(formatInteger(coins));
    // A stake that buys no coin leaves nothing to spin with.
    if (!canSpin(coins)) {
        stopSpinning(fields);
    }
}

void savePlay(const MachineFields& fields, MachineState::Opened& opened,
              const CounterFiles& files) {
    using Kind = file_access::FileIdentity::Kind;
    // A file the opening could not read is never written over: its content,
    // unseen, may be worth more than what the machine would put there.
    if (opened.bank.kind != Kind::unreadable) {
        writeCounterFile(files.bank, fields.bankText(), opened.bank);
    }
    if (opened.spread.kind != Kind::unreadable) {
        writeCounterFile(files.spread, fields.spreadMirror(), opened.spread);
    }
}

} // namespace vokarin
