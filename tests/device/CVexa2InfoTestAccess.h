/*
 * Forwards calls to members of CVexa2Info on behalf of the tests. It holds a reference, so the
 * handle must outlive it, and each call acts on that same object with nothing stored in between.
 */
#pragma once

#include "device/CVexa2Info.h"

/** What CVexa2Info keeps for its tests. */
struct CVexa2Info::TestAccess
{
    CVexa2Info& self;

    bool GetKind() const { return self.GetKind(); }
    std::int32_t GetOpenResult() const { return self.GetOpenResult(); }
    bool IsInterfaceKind (std::uint32_t device) { return self.IsInterfaceKind (device); }
    void GetVersionText (std::uint32_t device, juce::String& versionText, juce::String* kindText)
    {
        self.GetVersionText (device, versionText, kindText);
    }
    float GetBufferDurationMs() { return self.GetBufferDurationMs(); }
    std::uint32_t GetRequiredBandwidth (std::uint32_t sampleRate) { return self.GetRequiredBandwidth (sampleRate); }
};
