#pragma once

#include "ui/binding/MixerBlockComponent.h"

/** The empty top of a line input's strip, 75 x 154: it keeps the strips' lower blocks aligned. It holds its
    input but follows nothing; the strip draws the background. */
class KorvalaInputLineTopPlate : public MixerBlockComponent
{
public:
    explicit KorvalaInputLineTopPlate (DMixer::CMxObject* input);

    void paint (juce::Graphics&) override {}
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInputLineTopPlate)
};
