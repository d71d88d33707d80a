#pragma once

#include "SpawnedProcess.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A window manager on the test's own display, started before the windows it is to frame, and ended with this
    object. Message thread only. */
class TestWindowManager
{
public:
    ~TestWindowManager();

    /** Starts the window manager of a name (twm, openbox) and waits until it frames windows; false when it is not
        installed or does not start. */
    bool start (const juce::String& name);

    /** Returns once the window manager has handled every request the framework's windows made so far: a window of
        its own is resized behind them, and the window manager handles requests in order. */
    bool waitUntilHandled();

    /** Where a window's own area is on the screen, as the X server has it. */
    static juce::Rectangle<int> clientOnScreen (const juce::Component& window);

    /** Whether the window's parent is a window manager's frame rather than the root. */
    static bool isFramed (const juce::Component& window);

private:
    SpawnedProcess manager;
    struct _XDisplay* display = nullptr;
    unsigned long marker = 0;
    int markerWidth = 10;
};
