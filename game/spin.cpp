/*
 * Plays a spin by reading the coins and takings from the window's fields, letting drawSpin decide
 * the outcome, and writing the new counts back as text. The odds counter alone comes from the
 * machine's memory and is mirrored into its field afterwards.
 */
#include "spin.h"

#include "integer_text.h"
#include "spin_outcome.h"
#include "wrapping.h"

namespace vokarin {

void stopSpinning(MachineFields& fields) {
    fields.setLabel1(noCoinsStatus);
    fields.disableButton1();
}

void playSpin(MachineState& machine, MachineFields& fields, RandomSource& random) {
    // Both fields are parsed before anything is written, so a text that throws leaves the spin
    // unplayed. The 1 is the coin paid in: takings of -10 with a prize of 2 end at -10 + 1 - 2 =
    // -11.
    std::int32_t bank = wrappingAdd(parseInteger(fields.edit2()), 1);
    const std::int32_t coinsBefore = parseInteger(fields.edit3());
    if (!canSpin(coinsBefore)) {
        stopSpinning(fields);
        return;
    }

    const SpinOutcome outcome = drawSpin(machine.spread, [&random] { return random.next(); });
    machine.face = outcome.face;
    machine.shown = outcome.shown;
    machine.spread = outcome.spreadAfter;

    fields.setEdit1(formatInteger(outcome.shown));
    const std::int32_t coins = settleCoins(coinsBefore, outcome.win);
    if (outcome.win != nullptr) {
        bank = wrappingSub(bank, outcome.win->coinsWon);
        fields.setLabel1(outcome.win->status);
    } else {
        fields.setLabel1(nothingWonStatus);
    }

    fields.setEdit3(formatInteger(coins));
    fields.setEdit2(formatInteger(bank));
    // What Exit saves is the counter as this spin left it.
    fields.setEdit4(formatInteger(machine.spread));

    // A last coin lost gives 1 - 1 = 0, and the no-coins message then replaces the result just
    // shown.
    if (!canSpin(coins)) {
        stopSpinning(fields);
    }
}

} // namespace vokarin
