/*
 * Rings the bell over a short-lived connection and drops calls that follow too closely.
 */
#include "X11Bell.h"

#include <X11/Xlib.h>

#include <chrono>

void X11Bell::ring()
{
    using Clock = std::chrono::steady_clock;
    static Clock::time_point lastRing;
    const auto now = Clock::now();

    // A dropped call leaves lastRing alone: calls at 0, 60 and 120 ms ring at 0 and 120.
    if (lastRing != Clock::time_point() && now - lastRing < std::chrono::milliseconds (100))
        return;

    lastRing = now;

    if (auto* display = XOpenDisplay (nullptr))
    {
        XBell (display, 0);
        XCloseDisplay (display);
    }
}
