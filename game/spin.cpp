#include "spin.h"

#include "integer_text.h"
#include "spin_outcome.h"
#include "wrapping.h"

namespace vokarin {

void stopSpinning(MachineFields& fields) {
    fields.setStatus(noCoinsStatus);
    fields.disableSpin();
}

void playSpin(MachineState& machine, MachineFields& fields, RandomSource& random) {
    std::int32_t bank = wrappingAdd(parseInteger(fields.bankText()), 1);
    const std::int32_t coinsBefore = parseInteger(fields.coinsText());
    // No spin without a coin: the coins would go below 0 and the takings
    // would count a coin never paid in.
    if (!canSpin(coinsBefore)) {
        stopSpinning(fields);
        return;
    }

    const SpinOutcome outcome = drawSpin(machine.spread, [&random] { return random.next(); });
    machine.face = outcome.face;
    machine.shown = outcome.shown;
    machine.spread = outcome.spreadAfter;

    fields.setDisplay(formatInteger(outcome.shown));
    const std::int32_t coins = settleCoins(coinsBefore, outcome.win);
    if (outcome.win != nullptr) {
        bank = wrappingSub(bank, outcome.win->coinsWon);
        fields.setStatus(outcome.win->status);
    } else {
        fields.setStatus(nothingWonStatus);
    }

    fields.setCoinsText(formatInteger(coins));
    fields.setBankText(formatInteger(bank));
    // Mirrored after the spin, so that Exit saves the counter this spin left,
    // not the one it started from.
    fields.setSpreadMirror(formatInteger(machine.spread));

    if (!canSpin(coins)) {
        stopSpinning(fields);
    }
}

} // namespace vokarin
