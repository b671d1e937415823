// Preloaded into a Qt program (LD_PRELOAD) to end it the moment its first
// dialog is shown, so that a whole-process timing covers exactly the
// start-up up to that dialog. The process exits at once with 0 when the
// dialog carries the awaited title and with 3 when another dialog came first
// (an error box instead of the stake question, say), so a wrong run is seen.
//
// Environment: QUIT_AT_DIALOG_TITLE, the awaited window title (UTF-8).

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <cstdio>
#include <cstdlib>

namespace {

class QuitAtDialog final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog != nullptr) {
                const QString awaited = qEnvironmentVariable("QUIT_AT_DIALOG_TITLE");
                if (dialog->windowTitle() == awaited) {
                    std::_Exit(0);
                }
                std::fprintf(stderr, "quit_at_dialog: unexpected dialog \"%s\"\n",
                             qPrintable(dialog->windowTitle()));
                std::_Exit(3);
            }
        }
        return false;
    }
};

void installQuitAtDialog() {
    QCoreApplication::instance()->installEventFilter(
        new QuitAtDialog(QCoreApplication::instance()));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installQuitAtDialog)
