#pragma once

#include "game/counter_file.h"
#include "game/machine.h"
#include "game/random_draw.h"
#include "window/common/design.h"
#include "window/common/spin_key_rule.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

// The game's one window on the Windows API: the design table
// (window/common/design.h) rendered as child windows, scaled from 96 pixels
// per inch to the monitor's, each control with its designed identifier
// (resource_ids.h), by which the window test finds it. The three handlers
// are each one call into the game, which reads and writes the controls'
// texts through MachineFields; the overrides say which control holds what.
class GameWindow final : public vokarin::MachineFields {
public:
    // Creates the window, still invisible, and runs the opening. `random`
    // must outlive the window.
    explicit GameWindow(vokarin::RandomSource& random);
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;
    ~GameWindow() override;

    // Shows the window, wholly on its monitor's work area.
    void show();

    // Takes a message of the event loop before it is dispatched: the spin
    // keys by the shared rule (Enter presses the focused button, a refused
    // key goes nowhere) and the dialog keys (Tab and Shift+Tab in the
    // designed order). True when the message was used up.
    bool preTranslate(MSG& message);

    [[nodiscard]] std::string bankText() const override;
    [[nodiscard]] std::string coinsText() const override;
    [[nodiscard]] std::string spreadMirror() const override;
    void setDisplay(std::string_view text) override;
    void setBankText(std::string_view text) override;
    void setCoinsText(std::string_view text) override;
    void setSpreadMirror(std::string_view text) override;
    void setStatus(std::string_view text) override;
    void disableSpin() override;

private:
    using Role = vokarin::window_design::Role;

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void openPlay();
    void spin();
    void saveAndExit();

    void createControls();
    void layOut(UINT dpi);
    void makeFonts(UINT dpi);
    [[nodiscard]] HFONT fontFor(const vokarin::window_design::Font& font) const;
    // Sizes the status line for text before it shows it, so that it is
    // drawn whole the moment it changes.
    void fitStatusLine(const std::wstring& text);
    // Widens a number box whose text no longer fits its designed width.
    void fitNumberBox(Role role);
    [[nodiscard]] HWND control(Role role) const;
    [[nodiscard]] const vokarin::window_design::Control* designOf(HWND control) const;
    [[nodiscard]] HBRUSH brushFor(vokarin::window_design::Paint paint) const;
    // A spin key on Spin or Exit, by the shared rule; true when used up.
    bool takeSpinKey(const MSG& message);
    void describeForScreenReaders();

    vokarin::RandomSource& random_;
    vokarin::MachineState machine_;
    vokarin::CounterFiles files_;

    HWND window_ = nullptr;
    // By the design table's rows; the background is the window's own surface.
    std::array<HWND, vokarin::window_design::controls.size()> controls_{};

    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    std::vector<std::pair<vokarin::window_design::Font, HFONT>> fonts_;
    std::array<HBRUSH, 9> brushes_{};

    vokarin::window_rules::SpinKeyGuard spinKeys_;
    // Spin keys whose press was refused: their release goes nowhere either.
    std::uint8_t releasesDropped_ = 0;
};
