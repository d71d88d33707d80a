#pragma once

#include "model/MixerTemplateLayout.h"
#include "model/MixerTypeBase.h"

/** The template of the 64-channel MADI unit: sixteen MADI inputs with eight insert slots each, and no aux buses or outputs. */
class MixerTypeM64 : public MixerTypeBase
{
public:
    /** The template "Tolvane", mixer type 3, serving device types 16. */
    MixerTypeM64();

    /** The default session generated from the layout, made once. */
    juce::String GetDefaultSession() override;

    /** The default mixer of the model. */
    static MixerTemplateLayout CreateLayout();
};
