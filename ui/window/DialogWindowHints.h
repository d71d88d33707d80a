#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Tells the window manager what a dialog of the program is before it shows: its title as the window manager
    reads it today (_NET_WM_NAME, UTF-8) and the window it belongs to (WM_TRANSIENT_FOR), so that a window manager
    keeps it over that window and places it there rather than by its own rules. Message thread only. */
class DialogWindowHints
{
public:
    /** Gives a dialog on the desktop, not yet mapped, its name as title and, when there is one, the top-level window
        of the owner (else the program's active window) as the window it belongs to. Nothing without a display. */
    static void apply (juce::Component& dialog, juce::Component* owner);

    /** The window a dialog belongs to: the owner's top-level window, else the program's active top-level window
        other than the dialog itself; null when neither is on the desktop. */
    static juce::Component* findParent (const juce::Component& dialog, juce::Component* owner);
};
