/*
 * Forwards to members of the helper that tests cannot call directly, which it may do as a nested
 * type. It holds just a reference, so the helper must outlive it.
 */
#pragma once

#include "mixer/plugins/CMxPluginHelper.h"

/** What CMxPluginHelper keeps for its tests. */
struct CMxPluginHelper::TestAccess
{
    CMxPluginHelper& self;

    bool QuerySlotPlugin (int slot) { return self.QuerySlotPlugin (slot); }
    bool IsSlotEnabled (int slot) const { return self.IsSlotEnabled (slot); }
    juce::AudioPluginInstance* GetMarkedPlugin() const { return self.GetMarkedPlugin(); }
    int GetBlockSize() const { return self.GetBlockSize(); }
    float GetTempo() const { return self.GetTempo(); }
    bool GetMarkFirstEnabled() const { return self.GetMarkFirstEnabled(); }
    int GetSyncChannelIndex() const { return self.GetSyncChannelIndex(); }
};
