#pragma once

#include <QIcon>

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

} // namespace vokarin::window
