/*
 * Fills the bar with one palette colour and nothing else.
 */
#include "Rack_ListBoxSeparator.h"

#include "rack/views/widgets/Rack_LookAndFeel.h"

void Rack_ListBoxSeparator::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::listSeparator));
}
