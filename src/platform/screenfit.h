#pragma once

#include <QMargins>

#include <functional>

class QWidget;

namespace ScreenFit {

// Keeps a top-level window wholly on the available area of its screen (the screen less
// its panels and task bars): shrunk to the area where it is larger, down to its minimum
// size, and moved in where it sticks out. A window that no screen shows enough of goes
// to the top left corner of the primary screen. Frame margins the window does not know
// yet (before it is first shown) are taken to be its parent window's; a window manager
// frames a window only after it is shown, so the window is fitted once more when its own
// frame becomes known (unless the user has resized it by then).
void keepOnScreen(QWidget *window);

// Runs then once, with the window's frame margins, once the window manager has framed the
// shown window. On X by the window manager's own word: the window taken into its frame and
// the frame's margins told, however long a busy window manager takes (where no window
// manager runs, at once with no margins). Where the window manager does not tell its
// frames, once the margins Qt knows have held for two looks, or after a few seconds.
void whenFramed(QWidget *window, std::function<void(const QMargins &margins)> then);

} // namespace ScreenFit
