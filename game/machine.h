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
    std::int32_t spread = 0; // the odds counter
    std::int32_t face = 0;   // face value of the latest spin
    std::int32_t shown = 0;  // number shown by the latest spin

    // What each counter file's name stood for when the opening read it (or
    // a save last wrote it): Exit writes only that file, or a new one where
    // there was none, and never one the opening could not read.
    struct Opened {
        file_access::FileIdentity bank;
        file_access::FileIdentity spread;
    } opened{};
};

// What the game needs of the window, named after the controls that hold the
// values: Edit1 the display, Edit2 the takings (hidden), Edit3 the coins,
// Edit4 the mirror of the odds counter (hidden), Label1 the status line and
// Button1 the Spin button. Texts are UTF-8.
class MachineFields {
public:
    virtual ~MachineFields() = default;

    [[nodiscard]] virtual std::string edit2() const = 0;
    [[nodiscard]] virtual std::string edit3() const = 0;
    [[nodiscard]] virtual std::string edit4() const = 0;

    virtual void setEdit1(std::string_view text) = 0;
    virtual void setEdit2(std::string_view text) = 0;
    virtual void setEdit3(std::string_view text) = 0;
    virtual void setEdit4(std::string_view text) = 0;
    virtual void setLabel1(std::string_view text) = 0;
    virtual void disableButton1() = 0;
};

} // namespace vokarin
