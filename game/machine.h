#pragma once

#include "file_access.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vokarin {

// The integers the machine keeps in memory for the whole run. The coins and
// the takings are not here: between events they live only as the texts of the
// window's fields.
struct MachineState {
    std::int32_t spread = 0; // spread: the odds counter
    std::int32_t face = 0;   // face value of the latest spin
    std::int32_t shown = 0;  // number shown by the latest spin

    // What each counter file's name stood for when the opening read it (or
    // a save last wrote it): Exit writes only that file, or a new one where
    // there was none, and never one the opening could not read.
    struct Opened {
        file_access::FileIdentity bank;
        file_access::FileIdentity spread;

        friend bool operator==(const Opened&, const Opened&) = default;
    } opened{};

    friend bool operator==(const MachineState&, const MachineState&) = default;
};

// What the game needs of the window, in the game's own words: the display,
// the takings text (kept, not shown), the coins, the odds counter's mirror
// (kept, not shown), the status line and the spin control. Texts are UTF-8.
// The window decides which of its controls holds each.
class MachineFields {
public:
    virtual ~MachineFields() = default;

    // bank: the machine's takings, as the text that holds them.
    [[nodiscard]] virtual std::string bankText() const = 0;
    [[nodiscard]] virtual std::string coinsText() const = 0;
    // The odds counter as last written out, the text Exit saves.
    [[nodiscard]] virtual std::string spreadMirror() const = 0;

    // The number the latest spin shows (or the opening's "777").
    virtual void setDisplay(std::string_view text) = 0;
    virtual void setBankText(std::string_view text) = 0;
    virtual void setCoinsText(std::string_view text) = 0;
    virtual void setSpreadMirror(std::string_view text) = 0;
    virtual void setStatus(std::string_view text) = 0;
    // No more spins this run; Exit stays.
    virtual void disableSpin() = 0;
};

} // namespace vokarin
