/*
 * Fills the column's background and draws a divider on its right edge, clipped to the component's
 * last pixel column.
 */
#include "Rack_SnapshotOperations.h"

#include "rack/views/widgets/Rack_LookAndFeel.h"

void Rack_SnapshotOperations::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::sectionBackground));
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::divider));
    g.fillRect (getWidth() - 1, 0, 2, getHeight());
}
