#pragma once

#include "rack/client/Rack_Listener.h"

#include <juce_core/juce_core.h>

/** Hears of new preset lists from the presets model (Rack_Presets). */
class Rack_Presets_Listener : public Rack_Listener
{
public:
    /** The preset list of a plug-in ("Channel Strip" for channel strips) changed. */
    virtual void presetsChanged (const juce::String& plugInName) = 0;
};
