#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** Where keystrokes meant for the DAW go: finding the DAW's window, the key table and posting one key event.

    The program's target works on the X display (X11KeystrokeTarget); tests install one that records.
*/
class KeystrokeTarget
{
public:
    virtual ~KeystrokeTarget() = default;

    /** The first window in the system's order whose window class is one of the given names; 0 when none. */
    virtual uint64_t findWindowOfClass (const juce::StringArray& windowClasses) = 0;

    /** The key code that types the character without modifiers; KeyTable::noKey when none does. */
    virtual uint16_t getKeyCodeForCharacter (int character) = 0;

    /** Posts one key-down (or key-up) event with the flags to that window only; true when posted. */
    virtual bool postKeyEvent (uint64_t window, uint16_t keyCode, bool keyDown, uint32_t flags) = 0;
};
