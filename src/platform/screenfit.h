#pragma once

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

// Runs then once the window manager has framed the shown window (its frame margins are
// known), or when it has not done so within a few seconds. Once.
void whenFramed(QWidget *window, std::function<void()> then);

} // namespace ScreenFit
