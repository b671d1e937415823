#pragma once

#include <QLabel>
#include <string_view>

class QWidget;

namespace vokarin::window {

// Gives a control a Russian name for screen readers, and a description of
// what it does.
void nameForScreenReaders(QWidget* control, std::string_view name,
                          std::string_view description = {});

// A label whose text changes during play (the status line). A plain label
// gives screen readers its text as its name and nothing else; this one keeps
// a name of its own and offers its text through the accessibility text
// interface, which the Linux bridge (AT-SPI) passes on to screen readers.
class AnnouncedLabel final : public QLabel {
    Q_OBJECT

public:
    AnnouncedLabel(const QString& text, QWidget* parent);

    // Shows text and announces the change as a text update, old text out,
    // new text in, so a screen reader speaks the new message.
    void setAnnouncedText(const QString& text);
};

} // namespace vokarin::window
