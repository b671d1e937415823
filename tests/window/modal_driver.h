#pragma once

#include "qt_printers.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace vokarin::support {

// Acts on the modal windows the code under test opens, one scripted step per
// window in the order they appear, from a timer that runs inside their own
// event loops. A modal window no step was scripted for, or one that its step
// left open, is recorded and closed, so that a test fails instead of hanging.
class ModalDriver {
public:
    using Step = std::function<void(QWidget*)>;

    ModalDriver() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(5);
    }

    ModalDriver& then(Step step) {
        steps_.push_back(std::move(step));
        return *this;
    }

    // Steps scripted but not yet used: a window that was expected never came.
    [[nodiscard]] std::size_t pending() const { return steps_.size(); }

    // Descriptions of the windows that came unexpectedly or were left open.
    [[nodiscard]] const QStringList& surprises() const { return surprises_; }

private:
    static constexpr int pollsBeforeGivingUp = 400; // about two seconds

    static QString describe(QWidget* window) {
        QString text = window->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(window)) {
            text += QStringLiteral(": ") + box->text();
        }
        return text;
    }

    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible()) {
            return;
        }
        if (modal == current_) {
            if (++pollsOnCurrent_ == pollsBeforeGivingUp) {
                surprises_ << QStringLiteral("left open: ") + describe(modal);
                modal->close();
            }
            return;
        }
        current_ = modal;
        pollsOnCurrent_ = 0;
        if (steps_.empty()) {
            surprises_ << QStringLiteral("unexpected: ") + describe(modal);
            modal->close();
            return;
        }
        Step step = std::move(steps_.front());
        steps_.pop_front();
        step(modal);
    }

    QTimer timer_;
    std::deque<Step> steps_;
    QPointer<QWidget> current_;
    int pollsOnCurrent_ = 0;
    QStringList surprises_;
};

// What an error box showed before it was dismissed.
struct ErrorBoxSeen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
};

// Reads the error box and presses its OK button.
inline ModalDriver::Step dismissErrorBox(ErrorBoxSeen& seen) {
    return [&seen](QWidget* window) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (box == nullptr) {
            seen.title = QStringLiteral("not a message box: ") + window->windowTitle();
            window->close();
            return;
        }
        seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                box->textFormat()};
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    };
}

// The stake dialog's parts, looked up by their object names.
inline QLineEdit* stakeAnswer(QWidget* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("answer"));
}
inline QPushButton* stakeButton(QWidget* dialog, const char* name) {
    return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
}

// Types into the stake dialog's edit box (over the selected "100") and
// presses Enter, which takes the default button.
inline ModalDriver::Step typeStake(const QString& typed) {
    return [typed](QWidget* dialog) {
        QLineEdit* answer = stakeAnswer(dialog);
        if (answer == nullptr) {
            ADD_FAILURE() << "expected the stake dialog, got "
                          << dialog->windowTitle().toStdString();
            dialog->close();
            return;
        }
        QTest::keyClicks(answer, typed);
        QTest::keyClick(answer, Qt::Key_Return);
    };
}

// Takes the stake dialog's default answer.
inline ModalDriver::Step acceptStake() {
    return [](QWidget* dialog) {
        if (auto* ok = stakeButton(dialog, "ok")) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            ADD_FAILURE() << "expected the stake dialog, got "
                          << dialog->windowTitle().toStdString();
            dialog->close();
        }
    };
}

} // namespace vokarin::support
