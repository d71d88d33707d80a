#pragma once

#include "mixer/objects/CMxAuxBus.h"

/** What CMxAuxBus keeps for its tests. */
struct CMxAuxBus::TestAccess
{
    const CMxAuxBus& self;

    juce::AudioPluginInstance* GetChannelPlugin() const { return self.GetChannelPlugin(); }
};
