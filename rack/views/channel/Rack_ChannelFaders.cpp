/*
 * Covers the whole fader column with the panel background colour.
 */
#include "Rack_ChannelFaders.h"

#include "rack/views/widgets/Rack_LookAndFeel.h"

void Rack_ChannelFaders::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::panelBackground));
}
