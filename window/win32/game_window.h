#pragma once

#include "game/counter_file.h"
#include "game/machine.h"
#include "game/random_draw.h"

#include <string>
#include <string_view>
#include <windows.h>

// The main window chis: its 13 controls at their designed places, colours
// and fonts, scaled from 96 pixels per inch to the monitor's, and the three
// handlers, each one call into the game. The game reads and writes the
// controls' texts through MachineFields.
class Tchis final : public vokarin::MachineFields {
public:
    // Creates the window, still invisible, and runs FormCreate. `random`
    // must outlive the window.
    explicit Tchis(vokarin::RandomSource& random);
    Tchis(const Tchis&) = delete;
    Tchis& operator=(const Tchis&) = delete;
    ~Tchis() override;

    HWND handle() const { return chis_; }

    // Shows the window, wholly on its monitor's work area.
    void show();

    // Takes a message of the event loop before it is dispatched: keyboard
    // navigation between the controls, and the rule that a key that was
    // spinning never presses Exit. True when the message was used up.
    bool preTranslate(MSG& message);

    void FormCreate();
    void Button1Click();
    void Button2Click();

    std::string bankText() const override;
    std::string coinsText() const override;
    std::string spreadMirror() const override;
    void setDisplay(std::string_view text) override;
    void setBankText(std::string_view text) override;
    void setCoinsText(std::string_view text) override;
    void setSpreadMirror(std::string_view text) override;
    void setStatus(std::string_view text) override;
    void disableSpin() override;

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls();
    void layOut(UINT dpi);
    void makeFonts(UINT dpi);
    void fitStatusLine();
    void describeForScreenReaders();

    vokarin::RandomSource& random_;
    vokarin::MachineState machine_;
    vokarin::CounterFiles files_;

    HWND chis_ = nullptr;
    HWND Label1 = nullptr, Label2 = nullptr, Label4 = nullptr, Panel1 = nullptr;
    HWND Memo1 = nullptr, Button1 = nullptr, Edit1 = nullptr, Edit2 = nullptr;
    HWND Edit3 = nullptr, Memo2 = nullptr, Button2 = nullptr, Edit4 = nullptr;

    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    HFONT windowFont_ = nullptr, spinFont_ = nullptr, headingFont_ = nullptr;
    HFONT tableFont_ = nullptr, displayFont_ = nullptr, coinsFont_ = nullptr;
    HBRUSH teal_ = nullptr, olive_ = nullptr;

    // When the focus last moved to Exit because Spin was disabled, and the
    // keys held down since then, which Exit does not take.
    DWORD exitFocusedAt_ = 0;
    bool spaceSwallowed_ = false;
    bool returnSwallowed_ = false;
};
