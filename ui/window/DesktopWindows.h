#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The program's windows on the desktop as a whole: bringing them forward, and handing a key none of them uses to a
    running DAW (through the platform's DawKeystrokes). Message thread only. */
class DesktopWindows
{
public:
    /** Brings every visible window of the program to the front, the last one active with the focus. */
    static void activateApplication();

    /** Hands a key press the program does not use to a running DAW's window; true when it was posted. */
    static bool passKeystrokeToDAW (const juce::KeyPress& key);
};
