/*
 * Opens the name label, the link button and the link caption of Rack_ChannelSettings to tests
 * through a nested struct.
 */
#pragma once

#include "rack/views/channel/Rack_ChannelSettings.h"

/** What Rack_ChannelSettings keeps for its tests. */
struct Rack_ChannelSettings::TestAccess
{
    Rack_ChannelSettings& self;

    juce::Label& GetNameEditor() const noexcept { return self.GetNameEditor(); }
    Rack_TextButton& GetLinkButton() const noexcept { return self.GetLinkButton(); }
    juce::Label& GetLinkCaption() const noexcept { return self.GetLinkCaption(); }
};
