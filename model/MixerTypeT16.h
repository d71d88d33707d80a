#pragma once

#include "model/MixerTemplateLayout.h"
#include "model/MixerTypeBase.h"

/** The template of the T16: sixteen analog line inputs, AES/EBU and eight virtual inputs, two aux buses and analog, AES/EBU, four cue and monitor outputs, with four headphone mixes. */
class MixerTypeT16 : public MixerTypeBase
{
public:
    /** The template "Talvern 16", mixer type 1, serving device types 13. */
    MixerTypeT16();

    /** The default session generated from the layout, made once. */
    juce::String GetDefaultSession() override;

    /** The default mixer of the model. */
    static MixerTemplateLayout CreateLayout();
};
