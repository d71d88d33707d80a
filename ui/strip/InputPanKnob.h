#pragma once

#include "ui/strip/CopyMixMenuControl.h"
#include "ui/widgets/ImageKnob.h"

/** The pan knob of an input strip: an ImageKnob whose pop-up click (the right button) opens the owner's
    copy-mix menu instead of turning the knob. */
class InputPanKnob : public CopyMixMenuControl<juce::ImageKnob>
{
public:
    explicit InputPanKnob (const juce::String& name = {});

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputPanKnob)
};
