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
// A window feeds it every spin key's press and release on Spin or Exit and
// the focus coming to Exit, and drops the presses it refuses. The mouse,
// other keys, and Exit while Spin still works are left alone.
class SpinKeyGuard {
public:
    using Time = std::chrono::steady_clock::time_point;

    static constexpr std::chrono::milliseconds quietTime{500};

    // The focus came to Exit at now.
    constexpr void focusCameToExit(Time now) {
        downBeforeFocus_ = down_;
        quietFrom_ = now;
    }

    // A press of key, on Exit (else on Spin) while Spin is enabled or not.
    // True when it is refused and must go nowhere; a refused press restarts
    // the quiet time.
    constexpr bool refusesPress(SpinKey key, bool autoRepeat, bool onExit, bool spinEnabled,
                                Time now) {
        const bool refused =
            onExit && !spinEnabled &&
            (autoRepeat || (downBeforeFocus_ & bit(key)) != 0 || now - quietFrom_ < quietTime);
        if (refused) {
            quietFrom_ = now;
        }
        down_ |= bit(key);
        return refused;
    }

    // A release of key; the platform's releases between auto-repeats change
    // nothing.
    constexpr void released(SpinKey key, bool autoRepeat) {
        if (!autoRepeat) {
            down_ &= static_cast<std::uint8_t>(~bit(key));
            downBeforeFocus_ &= static_cast<std::uint8_t>(~bit(key));
        }
    }

private:
    static constexpr std::uint8_t bit(SpinKey key) {
        return static_cast<std::uint8_t>(1U << static_cast<unsigned>(key));
    }

    // Spin keys pressed on Spin or Exit and not released yet, one bit each.
    std::uint8_t down_ = 0;
    // Those of them that were down when the focus came to Exit.
    std::uint8_t downBeforeFocus_ = 0;
    Time quietFrom_{};
};

} // namespace vokarin::window_rules
