#pragma once

#include "KeystrokeTarget.h"

#include <memory>

/** Hands key presses that the program does not use on to a running DAW, to its own window only. */
class DawKeystrokes
{
public:
    /** The flags of a posted key event. Command is Ctrl here, so a Ctrl key carries Control and Command. */
    static constexpr uint32_t shiftFlag = 0x20000;
    static constexpr uint32_t controlFlag = 0x40000;
    static constexpr uint32_t optionFlag = 0x80000;
    static constexpr uint32_t commandFlag = 0x100000;

    /** A key press as the program's windows received it. */
    struct Keystroke
    {
        int character = 0;  ///< the key code: a character, or a code of a key that types none
        uint32_t flags = 0; ///< the modifiers held with it, as the flags above
        bool held = false;  ///< whether the key is still held down
    };

    /** The window classes of the DAWs the keys go to, in the order they are compared. */
    static const juce::StringArray& getHostWindowClasses();

    /** Finds the first running DAW and posts the key to it; false when no DAW runs or no key types the
        character. */
    static bool passKeystrokeToDAW (const Keystroke& key);

    /** Posts the key to the window: an upper-case letter as its lower-case key with Shift, as a key-down event
        while the key is held and a key-up event otherwise. False when no key types the character. */
    static bool postKeystrokeToWindow (uint64_t window, const Keystroke& key);

private:
    static KeystrokeTarget& getTarget();

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Replaces the target (null restores the X display's). */
    static void setTarget (std::unique_ptr<KeystrokeTarget> target);
};
