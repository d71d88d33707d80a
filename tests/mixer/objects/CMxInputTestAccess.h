/*
 * Lets tests call queries that CMxInput keeps to itself, by forwarding them to an input the test
 * supplies.
 */
#pragma once

#include "mixer/objects/CMxInput.h"

/** What CMxInput keeps for its tests. */
struct CMxInput::TestAccess
{
    /* Held by reference, so the input must outlive this object. */
    const CMxInput& self;

    bool IsSoloMuted() const noexcept { return self.IsSoloMuted(); }
    int GetDirectOutputSlot() const noexcept { return self.GetDirectOutputSlot(); }
    int GetChannelPluginKind() const noexcept { return self.GetChannelPluginKind(); }
    juce::AudioPluginInstance* GetCustomPreamp() const noexcept { return self.GetCustomPreamp(); }
};
