#pragma once

#include "ui/strip/CopyMixMenuControl.h"
#include "ui/strip/KorvalaFader.h"

/** The fader of an input strip. Its value text is the owning block's channel fader level in dB, and a
    pop-up click (the right button) opens the owner's copy-mix menu instead of moving the fader. */
class InputFaderSlider : public CopyMixMenuControl<KorvalaFader>
{
public:
    /** A fader with the default artwork, the track at (0, 0), and no owner yet. */
    explicit InputFaderSlider (const juce::String& name = {});

    /** The owner's kPropFaderLevel with one decimal, whatever the value; empty without an owner. */
    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputFaderSlider)
};
