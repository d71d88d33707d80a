#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The fader column of the channel strip: holds the input and output bridges on a plain background. */
class Rack_ChannelFaders : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;
};
