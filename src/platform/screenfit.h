#pragma once

class QWidget;

namespace ScreenFit {

// Keeps a top-level window wholly on the available area of its screen (the screen less
// its panels and task bars): shrunk to the area where it is larger, down to its minimum
// size, and moved in where it sticks out. A window that no screen shows enough of goes
// to the top left corner of the primary screen. Frame margins the window does not know
// yet (before it is first shown) are taken to be its parent window's.
void keepOnScreen(QWidget *window);

} // namespace ScreenFit
