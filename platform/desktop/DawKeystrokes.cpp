/*
 * Passes a key press on to another program's window: a window of a listed class is looked up, the
 * character is turned into a key code, and one event is posted. These steps go through one shared
 * target, which is made on first use and again after it has been set to null.
 */
#include "DawKeystrokes.h"

#include "KeyTable.h"
#include "X11KeystrokeTarget.h"

namespace
{
std::unique_ptr<KeystrokeTarget> currentTarget;
}

const juce::StringArray& DawKeystrokes::getHostWindowClasses()
{
    static const juce::StringArray classes = { "Ardour",   "Mixbus", "REAPER",  "Bitwig Studio",
                                               "Qtractor", "Zrythm", "Waveform" };
    return classes;
}

KeystrokeTarget& DawKeystrokes::getTarget()
{
    if (currentTarget == nullptr)
        currentTarget = std::make_unique<X11KeystrokeTarget>();

    return *currentTarget;
}

void DawKeystrokes::setTarget (std::unique_ptr<KeystrokeTarget> target)
{
    currentTarget = std::move (target);
}

bool DawKeystrokes::passKeystrokeToDAW (const Keystroke& key)
{
    const auto window = getTarget().findWindowOfClass (getHostWindowClasses());
    return window != 0 && postKeystrokeToWindow (window, key);
}

bool DawKeystrokes::postKeystrokeToWindow (uint64_t window, const Keystroke& key)
{
    auto& target = getTarget();
    auto character = key.character;
    auto flags = key.flags;

    // Key codes are looked up by the character typed without modifiers, so 'A' (65) becomes 'a'
    // (97) and Shift joins the flags already held.
    if (character >= 'A' && character <= 'Z')
    {
        character += 'a' - 'A';
        flags |= shiftFlag;
    }

    const auto keyCode = target.getKeyCodeForCharacter (character);

    if (keyCode == KeyTable::noKey)
        return false;

    return target.postKeyEvent (window, keyCode, key.held, flags);
}
