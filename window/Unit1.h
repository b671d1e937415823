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

// The game's one window, chis. Its controls carry the names the game knows
// them by (also as their object names); between events the texts of Edit2
// and Edit3 are the only copy of the takings and the coins. Creating the
// window runs the opening of play before it is shown; Spin and Exit run the
// other two handlers. The window implements the game's field seam itself.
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
    // Gives the window and its controls their designed faces.
    void applyFaces();
    // Sizes the controls whose size follows their text (the status line, the
    // labels in a wider stand-in face, the number boxes) to their texts; run
    // once the faces are there, after the opening.
    void fitToTexts();
    // Each refits one control whose text a handler changes; nothing during
    // the opening, before the faces are there.
    void fitStatusLine();
    void fitDisplay();
    void fitCoins();

    void FormCreate();
    void Button1Click();
    void Button2Click();

    [[nodiscard]] std::string edit2() const override;
    [[nodiscard]] std::string edit3() const override;
    [[nodiscard]] std::string edit4() const override;
    void setEdit1(std::string_view text) override;
    void setEdit2(std::string_view text) override;
    void setEdit3(std::string_view text) override;
    void setEdit4(std::string_view text) override;
    void setLabel1(std::string_view text) override;
    void disableButton1() override;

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
