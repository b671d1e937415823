#pragma once

#include "game/machine.h"

#include <string>

namespace vokarin::support {

// The window's fields as plain strings, starting from the designed texts.
struct FakeFields final : MachineFields {
    std::string display = "777";
    std::string bank = "0";
    std::string coins = "20";
    std::string spreadMirror = "20";
    std::string status = "Кидайте монету";
    bool spinEnabled = true;

    std::string edit2() const override { return bank; }
    std::string edit3() const override { return coins; }
    std::string edit4() const override { return spreadMirror; }

    void setEdit1(std::string_view text) override { display = text; }
    void setEdit2(std::string_view text) override { bank = text; }
    void setEdit3(std::string_view text) override { coins = text; }
    void setEdit4(std::string_view text) override { spreadMirror = text; }
    void setLabel1(std::string_view text) override { status = text; }
    void disableButton1() override { spinEnabled = false; }
};

} // namespace vokarin::support
