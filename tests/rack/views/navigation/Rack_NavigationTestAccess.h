/*
 * Forwards the view chooser and the group and channel navigators of a navigation, so tests can
 * reach these child components directly.
 */
#pragma once

#include "rack/views/navigation/Rack_Navigation.h"

/** What Rack_Navigation keeps for its tests. */
struct Rack_Navigation::TestAccess
{
    Rack_Navigation& self;

    Rack_HoverPopup& GetViewChooser() const noexcept { return self.GetViewChooser(); }
    juce::Component& GetGroupNavigator() const noexcept { return self.GetGroupNavigator(); }
    juce::Component& GetChannelNavigator() const noexcept { return self.GetChannelNavigator(); }
};
