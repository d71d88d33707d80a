#include "DawKeystrokes.h"

#include "KeyTable.h"
#include "X11KeystrokeTarget.h"

namespace
{
std::unique_ptr<KeystrokeTarget> currentTarget;
}

const juce::StringArray& DawKeystrokes::getHostWindowClasses()
{
    static const juce::StringArray classes = { "Ardour", "Mixbus", "REAPER", "Bitwig Studio",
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

bool DawKeystrokes::passKeystrokeToDAW (const juce::KeyPress& key)
{
    const auto window = getTarget().findWindowOfClass (getHostWindowClasses());
    return window != 0 && postKeystrokeToWindow (window, key);
}

bool DawKeystrokes::postKeystrokeToWindow (uint64_t window, const juce::KeyPress& key)
{
    auto& target = getTarget();
    auto character = key.getKeyCode();
    const auto modifiers = key.getModifiers();
    bool shift = modifiers.isShiftDown();

    if (character >= 'A' && character <= 'Z')
    {
        character += 'a' - 'A';
        shift = true;
    }

    const auto keyCode = target.getKeyCodeForCharacter (character);

    if (keyCode == KeyTable::noKey)
        return false;

    uint32_t flags = 0;

    if (shift)
        flags |= shiftFlag;
    if (modifiers.isCtrlDown())
        flags |= controlFlag;
    if (modifiers.isAltDown())
        flags |= optionFlag;
    if (modifiers.isCommandDown())
        flags |= commandFlag;

    return target.postKeyEvent (window, keyCode, target.isHeld (key), flags);
}
