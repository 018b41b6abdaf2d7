#pragma once

class QWidget;

namespace WindowHints {

// Asks the window manager for a border without a title bar, so that no button is offered
// on any window manager, and for moving as the only thing the user may do with the window:
// no close, minimise, maximise or resize (the Motif window hints, which X window managers
// follow). Qt's own flags leave the close function allowed, and openbox keeps a close
// button on every title bar. Call it whenever the window's native window
// is new (its show); a platform without these hints ignores it.
void withoutBorderIcons(QWidget *window);

} // namespace WindowHints
