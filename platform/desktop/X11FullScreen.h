#pragma once

#include <cstdint>

/** Asks the window manager of the X display to show a top-level window full screen and without decorations, and
    tells what it did about the decorations.

    Every request goes through a connection of its own, so it works beside the toolkit's. Without a display, or
    for a window that is gone, nothing happens. Message thread only. */
class X11FullScreen
{
public:
    /** The room a window manager's frame takes around a window, in pixels. */
    struct Frame
    {
        int left = 0, top = 0, right = 0, bottom = 0;

        bool operator== (const Frame& other) const
        {
            return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
        }
        bool operator!= (const Frame& other) const { return ! operator== (other); }
    };

    /** Marks the window as one without decorations (Motif hints) and full screen (the EWMH state
        _NET_WM_STATE_FULLSCREEN: set on a window not mapped yet, asked of the window manager for a mapped one).
        False when the display or the window could not be reached. */
    static bool request (std::uint64_t window);

    /** The frame the window manager put around the window: the distance of each of the window's edges from its
        frame window's (the ancestor that is a child of the root). No frame where the window is the root's child. */
    static Frame frameOf (std::uint64_t window);
};
