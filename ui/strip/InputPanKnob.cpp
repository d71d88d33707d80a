#include "ui/strip/InputPanKnob.h"

InputPanKnob::InputPanKnob (const juce::String& name)
    : ImageKnob (name)
{
}

void InputPanKnob::mouseDown (const juce::MouseEvent& e)
{
    menuPress = e.mods.isPopupMenu();

    if (! menuPress)
    {
        ImageKnob::mouseDown (e);
        return;
    }

    if (showCopyMixMenu != nullptr)
    {
        const juce::Component::SafePointer<InputPanKnob> self (this);
        menuOpen = true;
        showCopyMixMenu();

        if (self != nullptr)
            menuOpen = false;
    }
}

void InputPanKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (! menuPress)
        ImageKnob::mouseDrag (e);
}

void InputPanKnob::mouseUp (const juce::MouseEvent& e)
{
    if (! menuPress)
        ImageKnob::mouseUp (e);

    menuPress = false;
}
