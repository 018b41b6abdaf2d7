#pragma once

class QWidget;

// Shows a terminal window as a child of the main window (bringing an open one to the
// front); without a main window it shows on its own.
void ShowTerminalWindow(QWidget *window);
