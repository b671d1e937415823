#include "application_identity.h"

#include <QApplication>

namespace vokarin::window {
namespace {

// The sizes of the packaged icon that are also built in.
constexpr int builtInSizes[] = {16, 24, 32, 48, 64, 128, 256};

QIcon builtInIcon() {
    QIcon icon;
    for (const int size : builtInSizes) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/vokarin.png").arg(size), {size, size});
    }
    return icon;
}

} // namespace

QIcon gameIcon() {
    return QIcon::fromTheme(QLatin1String(iconName), builtInIcon());
}

void identifyApplication() {
    QGuiApplication::setDesktopFileName(QLatin1String(desktopFileName));
    QApplication::setWindowIcon(gameIcon());
}

} // namespace vokarin::window
