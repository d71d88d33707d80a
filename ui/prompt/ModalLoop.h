#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Modal windows (file choosers among them) run from inside a message, on the program's own nested message loop
    (NestedMessageLoop) in place of the framework's, which would leave the dispatch that called it walking freed
    memory. Message thread only. */
class ModalLoop
{
public:
    /** Makes the component modal, visible and focused, and serves messages until it leaves the modal state;
        answers its modal result (0 when the program was asked to quit first, which also ends the modal state). */
    static int run (juce::Component& component);
};
