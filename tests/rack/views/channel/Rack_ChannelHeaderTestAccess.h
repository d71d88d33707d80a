/*
 * Opens the tab texts, the power button and the zoom label of Rack_ChannelHeader to tests through
 * a nested struct.
 */
#pragma once

#include "rack/views/channel/Rack_ChannelHeader.h"

/** What Rack_ChannelHeader keeps for its tests. */
struct Rack_ChannelHeader::TestAccess
{
    Rack_ChannelHeader& self;

    juce::StringArray GetTabTexts() const { return self.GetTabTexts(); }
    Rack_TextButton& GetPowerButton() const noexcept { return self.GetPowerButton(); }
    juce::Label& GetZoomLabel() const noexcept { return self.GetZoomLabel(); }
};
