/*
 * Moves a window to its designed spot, clamped to the screen containing that spot or, failing
 * that, the window's own screen.
 */
#include "screen_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace vokarin::window {

void placeOnScreen(QWidget* window, QPoint designed) {
    QScreen* screen = QGuiApplication::screenAt(designed);
    if (screen == nullptr) {
        screen = window->screen();
    }
    window->move(keptInside(designed, window->frameGeometry().size(), screen->availableGeometry()));
}

} // namespace vokarin::window
