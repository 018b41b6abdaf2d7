#pragma once

#include "scales/Transmission.h"

// While it lives, no indicator link timer fires by itself: a test elapses one with
// TLinkTimer::Fire(), so that no test waits for a real poll or time-out period.
class ManualLinkTimers
{
public:
    ManualLinkTimers() { TLinkTimer::SetManual(true); }
    ~ManualLinkTimers() { TLinkTimer::SetManual(false); }
    ManualLinkTimers(const ManualLinkTimers &) = delete;
    ManualLinkTimers &operator=(const ManualLinkTimers &) = delete;
};
