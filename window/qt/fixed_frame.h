#pragma once

#include <QStringView>
#include <Qt>
#include <algorithm>

class QWidget;

namespace vokarin::window {

// A window of fixed size offers no maximise box: there is nothing to
// maximise. Window managers on X11 already leave it out for a window whose
// least and greatest sizes are the same; elsewhere the window's flags are all
// there is to say it. The toolkit's own title bar under Wayland (Qt 6.4's
// "bradient") draws a maximise box whatever the flags, the states and the
// size limits say; clicked, it does nothing to a window of fixed size.
constexpr Qt::WindowFlags withoutMaximise(Qt::WindowFlags flags) {
    return flags & ~Qt::WindowFlags(Qt::WindowMaximizeButtonHint);
}

// Whether the toolkit draws the title bars of its windows itself, as it does
// under Wayland, where the compositor may leave that to the program.
bool toolkitDrawsTitleBars(QStringView platformName);

// The toolkit's own title bar (Qt's Wayland decoration): a 3-pixel border
// around the window; the title centred on the whole bar, in the program's
// font at 14 pixels, clipped at 35 pixels from the left (border, the icon and
// its spacing) and at 77 from the right (the three buttons, their spacing
// and the bar's margin). It centres the title by its width in the program's
// font at its own size, which may differ from the width it draws.
inline constexpr int titleBarBorder = 3;
inline constexpr int titleBarTextPixels = 14;
inline constexpr int titleBarLeftReserve = 35;
inline constexpr int titleBarRightReserve = 77;

// The least frame width that shows a title whole in that title bar: drawn
// is its width at titleBarTextPixels, centred its width at the program's own
// font size.
constexpr int frameWidthForTitle(int drawn, int centred) {
    // The text runs from (width - centred) / 2 to that plus drawn; both ends
    // must stay inside the reserves.
    return std::max(centred + 2 * titleBarLeftReserve,
                    2 * drawn - centred + 2 * titleBarRightReserve);
}

// Takes the maximise box off a top-level window of fixed size. Call before
// the window is first shown.
void dropMaximise(QWidget* window);

// The least client width at which the toolkit's own title bar shows the
// window's title whole, or 0 where the toolkit draws no title bars. A window
// whose layout sets its size makes room for it in the layout.
int clientWidthForTitle(const QWidget& window);

} // namespace vokarin::window
