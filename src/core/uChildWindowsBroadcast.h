#pragma once

#include "core/uAncestorForMDIChild.h"

#include <functional>

// Tells every open management child window that the data shown by a window changed
// (the access-rights window after users were saved); that window reloads when its
// manager marked its data for reloading. The main window's broadcast does this for its
// child windows; without a main window (a window shown on its own) the open windows of
// the application are told directly.
void NotifyChildWindowsDataChanged(TChildWindowId window);

// The main window hands its broadcast here while it lives (an empty function takes it back).
void SetChildWindowsBroadcaster(std::function<void(TChildWindowId)> broadcaster);
