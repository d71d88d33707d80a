#include "ui/strip/InputFaderSlider.h"

#include "model/CMxTypes.h"
#include "ui/binding/MixerBlockComponent.h"

InputFaderSlider::InputFaderSlider (const juce::String& name)
    : KorvalaFader (name, nullptr, nullptr, 0, 0)
{
}

juce::String InputFaderSlider::getTextFromValue (double)
{
    if (owner == nullptr)
        return {};

    return juce::String (owner->getFloatProperty (kPropFaderLevel), 1);
}

void InputFaderSlider::mouseDown (const juce::MouseEvent& e)
{
    menuPress = e.mods.isPopupMenu();

    if (! menuPress)
    {
        KorvalaFader::mouseDown (e);
        return;
    }

    if (showCopyMixMenu != nullptr)
    {
        const juce::Component::SafePointer<InputFaderSlider> self (this);
        menuOpen = true;
        showCopyMixMenu();

        if (self != nullptr)
            menuOpen = false;
    }
}

void InputFaderSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! menuPress)
        KorvalaFader::mouseDrag (e);
}

void InputFaderSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! menuPress)
        KorvalaFader::mouseUp (e);

    menuPress = false;
}
