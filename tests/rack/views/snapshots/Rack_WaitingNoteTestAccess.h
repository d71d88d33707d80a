#pragma once

#include "rack/views/snapshots/Rack_WaitingNote.h"

/** What Rack_WaitingNote keeps for its tests. */
struct Rack_WaitingNote::TestAccess
{
    Rack_WaitingNote& self;

    juce::String GetMessage() const { return self.GetMessage(); }
    Rack_TextButton& GetGiveUpButton() const noexcept { return self.GetGiveUpButton(); }
};
