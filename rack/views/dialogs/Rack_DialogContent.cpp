#include "Rack_DialogContent.h"

#include "rack/views/widgets/Rack_LookAndFeel.h"

void Rack_DialogContent::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (30));
    g.setColour (Rack_LookAndFeel::GetColour (31));
    g.drawRect (getLocalBounds(), 4);
}

void Rack_DialogContent::resized()
{
    if (onResized)
        onResized();
}
