#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Holds modifier keys down, as the components read them, for its lifetime. */
struct HeldModifiers
{
    explicit HeldModifiers (juce::ModifierKeys held) { juce::ModifierKeys::currentModifiers = held; }
    ~HeldModifiers() { juce::ModifierKeys::currentModifiers = {}; }
};
