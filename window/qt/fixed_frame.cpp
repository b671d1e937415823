#include "fixed_frame.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QWidget>

namespace vokarin::window {

bool toolkitDrawsTitleBars(QStringView platformName) {
    // "wayland", "wayland-egl", "wayland-brcm" and the like.
    return platformName.startsWith(u"wayland");
}

int clientWidthForTitle(const QWidget& window) {
    if (!toolkitDrawsTitleBars(QGuiApplication::platformName())) {
        return 0;
    }
    QFont drawnFont = QGuiApplication::font();
    drawnFont.setPixelSize(titleBarTextPixels);
    const QString title = window.windowTitle();
    const int drawn = QFontMetrics(drawnFont).horizontalAdvance(title);
    const int centred = QFontMetrics(QGuiApplication::font()).horizontalAdvance(title);
    // A pixel more on each side for rounding in the bar's own arithmetic.
    return frameWidthForTitle(drawn, centred) + 2 - 2 * titleBarBorder;
}

void dropMaximise(QWidget* window) {
    window->setWindowFlags(withoutMaximise(window->windowFlags()));
}

} // namespace vokarin::window
