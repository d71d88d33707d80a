/*
 * Shows the level held by the owning block as the fader's text, so the slider value passed in is
 * ignored.
 */
#include "ui/strip/InputFaderSlider.h"

#include "model/CMxTypes.h"
#include "ui/binding/MixerBlockComponent.h"

InputFaderSlider::InputFaderSlider (const juce::String& name)
    : CopyMixMenuControl (name, nullptr, nullptr, 0, 0)
{
}

juce::String InputFaderSlider::getTextFromValue (double)
{
    if (owner == nullptr)
        return {};

    return juce::String (owner->getFloatProperty (kPropFaderLevel), 1);
}
