#pragma once

#include "rack/views/widgets/Rack_LookAndFeel.h"

/** The rack look with the framework's default font in popup menus (the debug settings page uses it). */
class Rack_FontLookAndFeel : public Rack_LookAndFeel
{
public:
    juce::Font getPopupMenuFont() override { return juce::Font(); }
};
