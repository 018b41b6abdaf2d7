#pragma once

#include <QMargins>
#include <QRect>

#include <cstdint>

class QWidget;

// What the X window manager is told and tells of a window, through the X protocol library
// that the xcb platform has loaded already (Qt itself does not say it). Off X every call
// answers as if no window manager ran.
namespace X11Calls {

// Whether the application shows its windows on an X server.
bool onX();

// Sets a property of 32-bit values (of the property's own type) on the window's native
// window; false off X.
bool setProperty32(QWidget *window, const char *property, const uint32_t *values, int count);

// The window manager's notice of a shown window: whether a window manager runs on the
// display (_NET_SUPPORTING_WM_CHECK), whether it tells the frames it puts windows in
// (_NET_FRAME_EXTENTS among its _NET_SUPPORTED), whether it has taken this window into a
// frame (the window's parent is no longer the root) and told that frame's margins, and where
// the server has the window itself; in the window's own (device independent) pixels.
struct FrameNotice
{
    bool windowManager = false;
    bool tellsFrames = false;
    bool framed = false;
    QMargins margins;
    QRect geometry;
};
FrameNotice frameNotice(QWidget *window);

} // namespace X11Calls
