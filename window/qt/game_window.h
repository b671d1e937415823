#pragma once

#include "game/counter_file.h"
#include "game/machine.h"
#include "game/random_draw.h"
#include "window/common/design.h"
#include "window/qt/accessibility.h"
#include "window/qt/exit_key_guard.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The game's one window on Qt: the design table (window/common/design.h)
// rendered in Qt's widgets, each control with its designed object name
// ("Edit3", "Button1", ...), by which tests and screen readers find it.
// Between events the texts of the takings and coins fields are the only copy
// of those values. Creating the window runs the opening of play before it is
// shown; Spin and Exit run the other two handlers. The window implements
// the game's field seam itself: its overrides say which control holds what.
class GameWindow final : public QWidget, private vokarin::MachineFields {
    Q_OBJECT

public:
    // random: the run's generator. files: where the counter files are, the
    // working directory unless a test points elsewhere. keyClock: when an
    // input was made, by which a spin key is told from a deliberate press of
    // Exit (the event's own time stamp unless a test drives it).
    explicit GameWindow(vokarin::RandomSource& random, vokarin::CounterFiles files = {},
                        vokarin::window::ExitKeyGuard::Clock keyClock = {});

private:
    // Builds the control for one row of the design table.
    QWidget* createControl(const vokarin::window_design::Control& design);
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

    void openPlay();
    void spin();
    void saveAndExit();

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

    QLabel* background_ = nullptr;
    vokarin::window::AnnouncedLabel* status_ = nullptr;
    QLabel* coinsHeading_ = nullptr;
    QLabel* makersMark_ = nullptr;
    QFrame* payTableFrame_ = nullptr;
    QTextEdit* combinations_ = nullptr;
    QPushButton* spinButton_ = nullptr;
    QLineEdit* display_ = nullptr;
    QLineEdit* bank_ = nullptr;
    QLineEdit* coins_ = nullptr;
    QTextEdit* prizes_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    QLineEdit* spreadMirror_ = nullptr;
};
