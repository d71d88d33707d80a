/*
 * Fills and frames a dialog's panel and hands each resize to the dialog's layout function, or
 * ignores it while none is set.
 */
#include "Rack_DialogContent.h"

#include "rack/views/widgets/Rack_LookAndFeel.h"

void Rack_DialogContent::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::dialogBackground));
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::dialogFrame));
    g.drawRect (getLocalBounds(), 4);
}

void Rack_DialogContent::resized()
{
    if (onResized)
        onResized();
}
