#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A translucent grey cover that an aux strip shows over itself while its aux bus is not available. */
class DisabledAppearanceComp : public juce::Component
{
public:
    DisabledAppearanceComp() = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisabledAppearanceComp)
};
