#include "accessibility.h"

#include "qt_text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>

namespace vokarin::window {
namespace {

// The label's text, read-only, on one line from the top left of its
// contents: no selection and no cursor of its own.
class AnnouncedLabelAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit AnnouncedLabelAccessible(QLabel* label)
        : QAccessibleWidget(label, QAccessible::StaticText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    // The interface's text, beside the name and description that
    // QAccessibleWidget::text gives.
    using QAccessibleWidget::text;
    [[nodiscard]] QString text(int startOffset, int endOffset) const override {
        return labelText().mid(startOffset, endOffset - startOffset);
    }
    [[nodiscard]] int characterCount() const override {
        return static_cast<int>(labelText().size());
    }

    [[nodiscard]] QRect characterRect(int offset) const override {
        const QString text = labelText();
        if (offset < 0 || offset >= text.size()) {
            return {};
        }
        const QFontMetrics metrics(label()->font());
        const QPoint origin = label()->contentsRect().topLeft();
        const QRect inLabel(origin.x() + metrics.horizontalAdvance(text.left(offset)), origin.y(),
                            metrics.horizontalAdvance(text.at(offset)), metrics.height());
        return {label()->mapToGlobal(inLabel.topLeft()), inLabel.size()};
    }

    [[nodiscard]] int offsetAtPoint(const QPoint& point) const override {
        const QString text = labelText();
        const QFontMetrics metrics(label()->font());
        const int x = label()->mapFromGlobal(point).x() - label()->contentsRect().left();
        if (x < 0) {
            return -1;
        }
        for (int offset = 0; offset < text.size(); ++offset) {
            if (x < metrics.horizontalAdvance(text.left(offset + 1))) {
                return offset;
            }
        }
        return -1;
    }

    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        (void)offset;
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        (void)selectionIndex;
        *startOffset = 0;
        *endOffset = 0;
    }
    [[nodiscard]] int selectionCount() const override { return 0; }
    void addSelection(int /*startOffset*/, int /*endOffset*/) override {}
    void removeSelection(int /*selectionIndex*/) override {}
    void setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) override {}
    [[nodiscard]] int cursorPosition() const override { return 0; }
    void setCursorPosition(int /*position*/) override {}
    void scrollToSubstring(int /*startIndex*/, int /*endIndex*/) override {}

private:
    [[nodiscard]] const QLabel* label() const { return static_cast<const QLabel*>(widget()); }
    [[nodiscard]] QString labelText() const { return label()->text(); }
};

// Asked for each class of an object, most derived first, so it sees an
// AnnouncedLabel before the toolkit's own factory sees a QLabel.
QAccessibleInterface* announcedLabelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(AnnouncedLabel::staticMetaObject.className())) {
        return new AnnouncedLabelAccessible(static_cast<AnnouncedLabel*>(object));
    }
    return nullptr;
}

} // namespace

void nameForScreenReaders(QWidget* control, std::string_view name, std::string_view description) {
    control->setAccessibleName(qtText(name));
    if (!description.empty()) {
        control->setAccessibleDescription(qtText(description));
    }
}

AnnouncedLabel::AnnouncedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(announcedLabelFactory);
        return true;
    }();
    (void)factoryInstalled;
}

void AnnouncedLabel::setAnnouncedText(const QString& text) {
    const QString old = this->text();
    setText(text);
    // The whole text is replaced, even by the same message: a second win of
    // the same size is news to the player too.
    QAccessibleTextUpdateEvent changed(this, 0, old, text);
    QAccessible::updateAccessibility(&changed);
}

} // namespace vokarin::window
