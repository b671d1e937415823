// The game's window for a screen-reader client in another process: opened on
// counter files in the given directory, with a stake of 10 roubles (2 coins)
// and a scripted generator for three spins, a 1-coin win and two losses. It
// runs until Exit closes it, and exits 1 if the stake dialog went otherwise,
// 3 if nobody pressed Exit within a minute.

#include "modal_driver.h"
#include "support/scripted_source.h"
#include "window/qt/game_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <cstdio>

namespace {

bool writeFile(const QString& path, const char* text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) >= 0;
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace vokarin::support;
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: status_line_probe DIRECTORY\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!writeFile(dir.filePath(QStringLiteral("data.dm")), "0") ||
        !writeFile(dir.filePath(QStringLiteral("via.pb")), "1")) {
        std::perror("status_line_probe: counter files");
        return 2;
    }

    ScriptedSource random{
        faceDraw(0), 0,                    // 111 on a counter of 1: a win of 1 coin
        faceDraw(0), outputDrawing(5, 19), // 116: a loss
        faceDraw(0), outputDrawing(5, 18), // 116: the last coin lost
    };
    ModalDriver modals;
    modals.then(typeStake(QStringLiteral("10")));
    GameWindow chis(random, vokarin::CounterFiles::in(dir.path().toStdString()));
    if (modals.pending() != 0 || !modals.surprises().isEmpty()) {
        std::fprintf(stderr, "status_line_probe: the stake dialog did not go as scripted\n");
        return 1;
    }
    chis.show();

    QTimer::singleShot(60'000, [] { QCoreApplication::exit(3); });
    return QApplication::exec();
}
