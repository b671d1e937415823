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

CountersRead readCounters(MachineState& machine, MachineFields& fields, const CounterFiles& files) {
    // Whatever fails below, the machine plays with a counter that pays.
    setSpread(machine, fields, spreadAtOpening(std::nullopt));
    machine.opened = {};
    CountersRead read;
    auto fail = [&read](CountersRead::Failure failure, std::exception_ptr error) {
        if (!read.error) {
            read.failure = failure;
            read.error = std::move(error);
        }
    };

    // The takings field keeps the file's text as it is; every spin parses it
    // afresh, so here it is only checked.
    try {
        read.bankLine = readCounterFile(files.bank, machine.opened.bank);
        fields.setBankText(*read.bankLine);
        try {
            parseInteger(*read.bankLine);
        } catch (const GameError&) {
            fail(CountersRead::Failure::bankNotAnInteger, std::current_exception());
        }
    } catch (const GameError&) {
        fail(CountersRead::Failure::bankUnreadable, std::current_exception());
    } catch (const std::bad_alloc&) {
        // The line never reached the takings text whole: Exit must not save
        // what is there in its place.
        read.bankLine.reset();
        machine.opened.bank.kind = file_access::FileIdentity::Kind::unreadable;
        fail(CountersRead::Failure::bankUnreadable,
             std::make_exception_ptr(FileError::outOfMemory()));
    }

    // Read even when the takings failed: the counter file is then named as
    // read, so that Exit may still save the counter the machine plays with.
    try {
        read.spreadLoaded = parseInteger(readCounterFile(files.spread, machine.opened.spread));
        setSpread(machine, fields, spreadAtOpening(read.spreadLoaded));
    } catch (const GameError&) {
        fail(CountersRead::Failure::spreadUnreadable, std::current_exception());
    } catch (const std::bad_alloc&) {
        fail(CountersRead::Failure::spreadUnreadable,
             std::make_exception_ptr(FileError::outOfMemory()));
    }
    return read;
}

CountersRead restoreCounters(MachineState& machine, MachineFields& fields,
                             const CounterFiles& files) {
    CountersRead read = readCounters(machine, fields, files);
    if (read.error) {
        std::rethrow_exception(read.error);
    }
    return read;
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
