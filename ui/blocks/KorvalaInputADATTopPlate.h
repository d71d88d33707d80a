#pragma once

#include "ui/binding/MixerBlockComponent.h"

/** The empty top of a ADAT input's strip, 75 x 193: it keeps the strips' lower blocks aligned. It holds its
    input but follows nothing; the strip draws the background. */
class KorvalaInputADATTopPlate : public MixerBlockComponent
{
public:
    explicit KorvalaInputADATTopPlate (DMixer::CMxObject* input);

    void paint (juce::Graphics&) override {}
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInputADATTopPlate)
};
