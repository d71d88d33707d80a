/*
 * Forwards to getters that Rack_Content keeps private to itself, so tests can inspect its main
 * area, focus overlay and rotate button.
 */
#pragma once

#include "rack/views/root/Rack_Content.h"

/** What Rack_Content keeps for its tests. */
struct Rack_Content::TestAccess
{
    Rack_Content& self;

    juce::Component& GetMain() const noexcept { return self.GetMain(); }
    Rack_KeyboardFocus& GetKeyboardFocus() const noexcept { return self.GetKeyboardFocus(); }
    Rack_TextButton& GetRotateButton() const noexcept { return self.GetRotateButton(); }
};
