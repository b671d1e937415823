// Plays the real program from inside it, for the tests that start it: a
// library the test preloads, which starts once the program's application
// object exists and then, from a timer, answers the stake dialog, clicks
// Spin a number of times, clicks Exit, dismisses every error box and closes
// the window through its frame if Exit left it open. Each step goes as a
// line into the transcript file the test names, as soon as it happens:
//   box <title>: <text>      an error box, dismissed with its OK button
//   stake                    the stake dialog, answered with its default
//   shown <text>             Edit1 after a click on Spin
//   exit                     the click on Exit
//   left open                the window was still open after Exit
// Environment: VOKARIN_DRIVER_TRANSCRIPT_FD (the descriptor; without it the
// library does nothing), VOKARIN_DRIVER_SPINS (how many clicks on Spin, 0
// unless set).
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <unistd.h>

namespace {

class Driver : public QObject {
public:
    Driver(int transcript, int spins)
        : QObject(QCoreApplication::instance()), transcript_(transcript), spins_(spins) {
        connect(&timer_, &QTimer::timeout, this, &Driver::tick);
        timer_.start(10);
    }

private:
    void note(const QString& line) const {
        const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t count = ::write(transcript_, bytes.data() + done,
                                          static_cast<std::size_t>(bytes.size() - done));
            if (count <= 0) {
                return;
            }
            done += count;
        }
    }

    static QWidget* mainWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("chis") && widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }

    // Dialogs come first, even while a click of the script below is still
    // running (a dialog runs its own event loop, in which this timer goes on).
    void tick() {
        if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr) {
            answer(modal);
            return;
        }
        if (!busy_) {
            step();
        }
    }

    void answer(QWidget* modal) const {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            note(QStringLiteral("box ") + box->windowTitle() + QStringLiteral(": ") + box->text());
            box->button(QMessageBox::Ok) != nullptr ? box->button(QMessageBox::Ok)->click()
                                                    : box->reject();
        } else if (auto* ok = modal->findChild<QPushButton*>(QStringLiteral("ok"))) {
            note(QStringLiteral("stake"));
            ok->click();
        } else {
            note(QStringLiteral("unknown dialog ") + modal->windowTitle());
            modal->close();
        }
    }

    // Each click goes from the event loop rather than from this timer, whose
    // next ticks Qt would hold back while a dialog the click opened runs.
    void step() {
        QWidget* window = mainWindow();
        if (window == nullptr) {
            return;
        }
        busy_ = true;
        QTimer::singleShot(0, this, [this, window] {
            if (spun_ < spins_) {
                ++spun_;
                window->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
                note(QStringLiteral("shown ") +
                     window->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text());
            } else if (!exited_) {
                exited_ = true;
                if (qEnvironmentVariableIsSet("VOKARIN_DRIVER_IDENTITY")) {
                    // What the platform gets to tie the window to its
                    // desktop entry and to show for it.
                    note(QStringLiteral("desktop entry ") + QGuiApplication::desktopFileName() +
                         QStringLiteral(", icon ") +
                         (window->windowIcon().isNull() ? QStringLiteral("none")
                                                        : QStringLiteral("set")) +
                         QStringLiteral(", icon text ") + window->windowIconText());
                }
                note(QStringLiteral("exit"));
                window->findChild<QPushButton*>(QStringLiteral("Button2"))->click();
            } else {
                note(QStringLiteral("left open"));
                window->close();
            }
            busy_ = false;
        });
    }

    int transcript_;
    int spins_;
    int spun_ = 0;
    bool exited_ = false;
    bool busy_ = false;
    QTimer timer_;
};

void startDriving() {
    bool given = false;
    const int transcript = qEnvironmentVariableIntValue("VOKARIN_DRIVER_TRANSCRIPT_FD", &given);
    if (!given) {
        return;
    }
    const int spins = qEnvironmentVariableIntValue("VOKARIN_DRIVER_SPINS");
    // Queued: the application is still being built when this runs; the
    // driver starts in the first event loop, the stake dialog's or the
    // window's.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [transcript, spins] { new Driver(transcript, spins); },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriving)
