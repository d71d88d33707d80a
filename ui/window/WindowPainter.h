#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Puts a window's pending repaints on the screen at once, for work that holds the message thread long enough
    for the user to see a stale picture (a session reload behind a "Loading..." notice). */
class WindowPainter
{
public:
    /** Paints the whole window and has the X server draw it before returning; nothing for a window that is not
        on the desktop. */
    static void paintNow (juce::Component& window);
};
