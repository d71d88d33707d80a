/*
 * Forwards each call to the channel it refers to, which must outlive it; being a nested type, it
 * can also reach members the channel does not make public.
 */
#pragma once

#include "rack/views/channel/Rack_Channel.h"

/** What Rack_Channel keeps for its tests. */
struct Rack_Channel::TestAccess
{
    Rack_Channel& self;

    Rack_TextButton& GetNameButton() const noexcept { return self.GetNameButton(); }
    Rack_ChannelKeyboardFocus& GetKeyboardFocusComponent() const noexcept { return self.GetKeyboardFocusComponent(); }
    Rack_FaderBridge& GetInputBridge() const noexcept { return self.GetInputBridge(); }
    Rack_FaderBridge& GetOutputBridge() const noexcept { return self.GetOutputBridge(); }
    int GetNumRows() const noexcept { return self.GetNumRows(); }
};
