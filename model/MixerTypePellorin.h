#pragma once

#include "model/MixerTemplateLayout.h"
#include "model/MixerTypeBase.h"

/** The template of the Pellorin units: two preamp inputs, ADAT, S/PDIF and virtual inputs, two aux buses and a line, a headphone and the monitor output. Not registered in MixerFactory. */
class MixerTypePellorin : public MixerTypeBase
{
public:
    /** The template "Pellorin", mixer type 2, serving device types 14 and 15. */
    MixerTypePellorin();

    /** The default session generated from the layout, made once. */
    juce::String GetDefaultSession() override;

    /** The default mixer of the model. */
    static MixerTemplateLayout CreateLayout();
};
