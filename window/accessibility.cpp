/*
 * Makes a label report its changing text to screen readers as a value, apart from its name. The
 * first ValueLabel built installs a factory, which hands the toolkit a ValueLabelAccessible for
 * such labels; that object reads the label's current text whenever the value is asked for.
 */
#include "accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace vokarin::window {
namespace {

class ValueLabelAccessible final : public QAccessibleWidget {
public:
    explicit ValueLabelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) {
            return static_cast<const QLabel*>(widget())->text();
        }
        // Other kinds, the name set by nameForScreenReaders among them, come from the toolkit.
        return QAccessibleWidget::text(kind);
    }
};

// Asked for each class of an object, most derived first, so it sees a
// ValueLabel before the toolkit's own factory sees a QLabel.
QAccessibleInterface* valueLabelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(ValueLabel::staticMetaObject.className())) {
        return new ValueLabelAccessible(static_cast<ValueLabel*>(object));
    }
    // Null passes the object on to the other factories.
    return nullptr;
}

} // namespace

void nameForScreenReaders(QWidget* control, const char* name, const char* description) {
    control->setAccessibleName(QString::fromUtf8(name));
    if (description != nullptr) {
        control->setAccessibleDescription(QString::fromUtf8(description));
    }
}

ValueLabel::ValueLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // A function-local static, so later labels don't install the factory again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(valueLabelFactory);
        return true;
    }();
    (void)factoryInstalled;
}

void ValueLabel::setValueText(const QString& text) {
    setText(text);
    // Sent after setText, so a reader that answers by asking for the value gets the new text.
    QAccessibleValueChangeEvent changed(this, text);
    QAccessible::updateAccessibility(&changed);
}

} // namespace vokarin::window
