#pragma once

#include <QString>

// Tells every open management child window that the data of a window class changed
// ("TFormAccessRights" after users were saved); each one reloads when the name is its
// own and its manager marked its data for reloading. The main window's broadcast does
// this for its child windows; without a main window (a window shown on its own) the
// open windows of the application are told directly.
void NotifyChildWindowsDataChanged(const QString &className);
