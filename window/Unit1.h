#pragma once

#include "game/counter_file.h"
#include "game/machine.h"
#include "game/random_draw.h"
#include "window/accessibility.h"
#include "window/exit_key_guard.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The game's one window, chis. Its controls carry their designed names (also
// as their object names); between events the texts of Edit2 and Edit3 are the
// only copy of the takings and the coins. Creating the window runs the
// opening of play before it is shown; Spin and Exit run the other two
// handlers. The window implements the game's field seam itself, and its
// overrides are the one place that says which control holds what: Edit1 the
// display, Edit2 the takings, Edit3 the coins, Edit4 the odds counter's
// mirror, Label1 the status line, Button1 the spin control.
class Tchis final : public QWidget, private vokarin::MachineFields {
    Q_OBJECT

public:
    // random: the run's generator. files: where the counter files are, the
    // working directory unless a test points elsewhere. keyClock: the time
    // by which a spin key is told from a deliberate press of Exit (the
    // steady clock unless a test drives it).
    explicit Tchis(vokarin::RandomSource& random, vokarin::CounterFiles files = {},
                   vokarin::window::ExitKeyGuard::Clock keyClock = {});

private:
    void createControls();
    void chainTabOrder();
    void describeForScreenReaders();
    // Gives the window and its controls their designed fonts.
    void applyFonts();
    // Sizes the controls whose size follows their text (the status line, the
    // labels in a wider stand-in font, the number boxes) to their texts; run
    // once the fonts are there, after the opening.
    void fitToTexts();
    // Each refits one control whose text a handler changes; nothing during
    // the opening, before the fonts are there.
    void fitStatusLine();
    void fitDisplay();
    void fitCoins();

    void FormCreate();
    void Button1Click();
    void Button2Click();

    [[nodiscard]] std::string bankText() const override;
    [[nodiscard]] std::string coinsText() const override;
    [[nodiscard]] std::string spreadMirror() const override;
    void setDisplay(std::string_view text) override;
    void setBankText(std::string_view text) override;
    void setCoinsText(std::string_view text) override;
    void setSpreadMirror(std::string_view text) override;
    void setStatus(std::string_view text) override;
    void disableSpin() override;

    vokarin::RandomSource& random_;
    vokarin::CounterFiles files_;
    vokarin::MachineState machine_;
    // The opening is over: texts are measured from now on.
    bool opened_ = false;

    QLabel* Label3 = nullptr;
    vokarin::window::AnnouncedLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QFrame* Panel1 = nullptr;
    QTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QTextEdit* Memo2 = nullptr;
    QPushButton* Button2 = nullptr;
    QLineEdit* Edit4 = nullptr;
};
