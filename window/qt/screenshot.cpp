// Renders the game window, and the welcome dialog before it, to PNG files
// with the game's own code, on the offscreen platform unless another one is
// asked for. The counter files are made up in a temporary directory, so the
// opening runs without an error box.
//
// Usage: vokarin-screenshot WINDOW.png [DIALOG.png]
// QT_SCALE_FACTOR=2 renders at twice the logical size.

#include "game_window.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>

namespace {

bool writeFile(const QString& path, const char* text) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s WINDOW.png [DIALOG.png]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const QString windowPng = QString::fromLocal8Bit(argv[1]);
    const QString dialogPng = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();

    QTemporaryDir counters;
    if (!counters.isValid() || !writeFile(counters.filePath("data.dm"), "0") ||
        !writeFile(counters.filePath("via.pb"), "20")) {
        std::fprintf(stderr, "cannot make the counter files\n");
        return 1;
    }

    // The opening's welcome dialog is modal: photograph it when it shows and
    // answer it with its default. Anything else that pops up is a failure.
    bool failed = false;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        if (dialog->windowTitle() != QStringLiteral("Добро пожаловать!")) {
            std::fprintf(stderr, "unexpected dialog: %s\n", qPrintable(dialog->windowTitle()));
            failed = true;
        } else if (!dialogPng.isEmpty() && !dialog->grab().save(dialogPng)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dialogPng));
            failed = true;
        }
        dialog->accept();
    });
    answerer.start(20);

    auto random = vokarin::Mt19937Source::seededFromClock();
    GameWindow window(random, vokarin::CounterFiles::in(counters.path().toStdString()));
    answerer.stop();
    window.show();
    QApplication::processEvents();

    if (!window.grab().save(windowPng)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(windowPng));
        return 1;
    }
    return failed ? 1 : 0;
}
