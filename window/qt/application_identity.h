#pragma once

#include <QIcon>

class QWidget;

namespace vokarin::window {

// The game's icon in the icon theme, as the desktop entry and the package
// name it ("Icon=vokarin", installed under hicolor).
inline constexpr char iconName[] = "vokarin";

// The desktop entry's file name without ".desktop", which task bars and docks
// match a running window by.
inline constexpr char desktopFileName[] = "org.vokarin.Vokarin";

// The game's icon: the icon theme's, where the package installed one, else
// the copy built into the program (when it runs from the build tree).
QIcon gameIcon();

// Ties the running application to its desktop entry and gives every window
// it opens, the dialogs included, the game's icon. Needs the QApplication
// and runs before the first window is created.
void identifyApplication();

// Names a top-level window for task bars and docks that show a window's icon
// text (WM_ICON_NAME on X11) rather than its caption: the application title
// (error_box.h), "Vokarin" for the installed game.
void nameForTaskBars(QWidget* window);

} // namespace vokarin::window
