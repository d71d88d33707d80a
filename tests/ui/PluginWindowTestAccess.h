#pragma once

#include "ui/PluginWindow.h"

/** What PluginWindow keeps for its tests. */
struct PluginWindow::TestAccess
{
    PluginWindow& self;

    const juce::Array<juce::AudioProcessor*>& GetPlugins() const { return self.GetPlugins(); }
};
