/*
 * Passes calls straight on to a window, whose private members a nested struct may use.
 */
#pragma once

#include "rack/views/root/Rack_Window.h"

/** What Rack_Window keeps for its tests. */
struct Rack_Window::TestAccess
{
    /* Not owned: the window must outlive this object. */
    Rack_Window& self;

    bool IsOnMainDisplay() const noexcept { return self.IsOnMainDisplay(); }
    juce::Rectangle<int> GetDisplayArea() const noexcept { return self.GetDisplayArea(); }
    Rack_Content& GetContent() const noexcept { return self.GetContent(); }
};
