#pragma once

#include <QLabel>

class QWidget;

namespace vokarin::window {

// Gives a control a Russian name for screen readers, and a description of
// what it does.
void nameForScreenReaders(QWidget* control, const char* name, const char* description = nullptr);

// A label whose text is a changing value (the status line). A plain label
// gives screen readers its text as its name and no value; this one has a name
// of its own and gives its text as the value, announced on every change.
class ValueLabel final : public QLabel {
    Q_OBJECT

public:
    ValueLabel(const QString& text, QWidget* parent);

    void setValueText(const QString& text);
};

} // namespace vokarin::window
