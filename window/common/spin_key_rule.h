#pragma once

#include <chrono>
#include <cstdint>

namespace vokarin::window_rules {

// The keys that press a focused push button.
enum class SpinKey : std::uint8_t { space, enter, keypadEnter, select };

// Keeps a key that was spinning from pressing Exit once the coins are gone.
// When the last coin is lost the focus moves from Spin to Exit, so Space or
// Enter, held or pressed again and again, would next press Exit and end the
// game. While Spin is disabled and the focus is on Exit, a spin key presses
// Exit only when the press is deliberate:
// - not an auto-repeat (whenever the key first went down);
// - not of a key that was already down when the focus came to Exit;
// - not within quietTime of the focus coming to Exit, nor of the last spin
//   key refused here (a player still hammering has not stopped yet).
// Times are the input's own (when the key went down, not when a busy
// program got round to it), so a slow repaint never turns the spinning
// finger's next press into a deliberate one.
// A window feeds it every spin key's press and release on Spin or Exit and
// the focus coming to Exit, and drops the presses it refuses. The mouse,
// other keys, and Exit while Spin still works are left alone.
class SpinKeyGuard {
public:
    // Milliseconds on the platform's input clock (the X server's time, the
    // Windows message time): 32 bits that wrap about every 49 days.
    using Stamp = std::uint32_t;

    static constexpr std::chrono::milliseconds quietTime{500};

    // The focus came to Exit because of the input made at.
    constexpr void focusCameToExit(Stamp at) {
        downBeforeFocus_ = down_;
        quietFrom_ = at;
    }

    // A press of key made at, on Exit (else on Spin) while Spin is enabled or
    // not. True when it is refused and must go nowhere; a refused press
    // restarts the quiet time. A press made at the instant of the same key's
    // release is an auto-repeat whatever the platform says: X sends each
    // repeat as a release and a press of one time, and a toolkit that reads
    // the release before the press arrives reports both as real.
    constexpr bool refusesPress(SpinKey key, bool autoRepeat, bool onExit, bool spinEnabled,
                                Stamp at) {
        if ((released_ & bit(key)) != 0 && elapsed(releasedAt_, at) <= sameInstantMs) {
            autoRepeat = true;
            downBeforeFocus_ |= releasedBeforeFocus_ & bit(key);
        }
        released_ = 0;
        const bool refused = onExit && !spinEnabled &&
                             (autoRepeat || (downBeforeFocus_ & bit(key)) != 0 ||
                              elapsed(quietFrom_, at) < quietTime.count());
        if (refused) {
            quietFrom_ = at;
        }
        down_ |= bit(key);
        return refused;
    }

    // A release of key made at; the platform's releases between auto-repeats
    // change nothing.
    constexpr void released(SpinKey key, bool autoRepeat, Stamp at) {
        if (!autoRepeat) {
            released_ = bit(key);
            releasedAt_ = at;
            releasedBeforeFocus_ = downBeforeFocus_;
            down_ &= static_cast<std::uint8_t>(~bit(key));
            downBeforeFocus_ &= static_cast<std::uint8_t>(~bit(key));
        }
    }

private:
    // A release and a press this close are one auto-repeat: no finger lifts
    // and strikes a key again within a millisecond.
    static constexpr std::int64_t sameInstantMs = 1;

    static constexpr std::uint8_t bit(SpinKey key) {
        return static_cast<std::uint8_t>(1U << static_cast<unsigned>(key));
    }

    // Milliseconds from since to at, negative when at came first, across the
    // clock's wrap.
    static constexpr std::int64_t elapsed(Stamp since, Stamp at) {
        return static_cast<std::int32_t>(static_cast<Stamp>(at - since));
    }

    // Spin keys pressed on Spin or Exit and not released yet, one bit each.
    std::uint8_t down_ = 0;
    // Those of them that were down when the focus came to Exit.
    std::uint8_t downBeforeFocus_ = 0;
    // The key of the last event when it was a release, its time, and whether
    // the key was down from before the focus came.
    std::uint8_t released_ = 0;
    Stamp releasedAt_ = 0;
    std::uint8_t releasedBeforeFocus_ = 0;
    Stamp quietFrom_ = 0;
};

} // namespace vokarin::window_rules
