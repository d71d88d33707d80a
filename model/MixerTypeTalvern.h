#pragma once

#include "model/MixerTemplateLayout.h"
#include "model/MixerTypeBase.h"

/** The template of the Talvern units: eight analog inputs (four with preamps), ADAT, S/PDIF and virtual inputs, two aux buses and analog, ADAT, S/PDIF, headphone and monitor outputs; four insert slots per channel. */
class MixerTypeTalvern : public MixerTypeBase
{
public:
    /** The template "Talvern", mixer type 0, serving device types 6 and 7. */
    MixerTypeTalvern();

    /** The default session generated from the layout, made once. */
    juce::String GetDefaultSession() override;

    /** The default mixer of the model. */
    static MixerTemplateLayout CreateLayout();
};
