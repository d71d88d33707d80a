#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

/** A second client of the display that clicks and types through XTest, as a user would: the X server sends the
    events to whatever window has the pointer or the input focus at that moment, and the program under test reads
    them from its own connection. Without a display it does nothing.

    While it exists it sends the program's windows an event that means nothing to them every 50 ms, from the
    message loop (modal loops included). Events that the program's X library read ahead while it waited for a
    reply sit in its queue until the next event arrives; in a running rack the meters' paints bring one within a
    frame, in a still test window this event does. */
class XInput : private juce::Timer
{
public:
    XInput();
    ~XInput() override;

    bool isOpen() const noexcept { return display != nullptr; }

    /** Moves the pointer to a point of the screen and presses and releases the first button there. */
    void click (juce::Point<int> screenPosition);
    /** Types the text character by character (ASCII; capitals with Shift). */
    void type (const juce::String& text);
    /** Presses and releases one key, by its X key name ("Return", "Escape", "BackSpace"...), with Control and
        Shift held when asked. */
    void key (const char* keyName, bool withControl = false, bool withShift = false);

private:
    void pressKeysym (unsigned long keysym, bool withControl, bool withShift);
    void timerCallback() override;

    struct _XDisplay* display = nullptr;

    JUCE_DECLARE_NON_COPYABLE (XInput)
};
