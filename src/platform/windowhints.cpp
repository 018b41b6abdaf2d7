#include "platform/windowhints.h"

#include "platform/x11calls.h"

#include <QWidget>

#include <cstdint>

void WindowHints::withoutBorderIcons(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    // flags (functions and decorations given), functions, decorations, input mode, status.
    constexpr uint32_t FunctionsGiven = 1, DecorationsGiven = 2;
    constexpr uint32_t MoveOnly = 4;
    // A border without a title bar: some window managers (openbox) keep a close button on
    // every title bar whatever the hints say, so the bar itself goes.
    constexpr uint32_t BorderOnly = 2;
    const uint32_t value[5] = {FunctionsGiven | DecorationsGiven, MoveOnly, BorderOnly, 0, 0};
    X11Calls::setProperty32(window, "_MOTIF_WM_HINTS", value, 5);
}
