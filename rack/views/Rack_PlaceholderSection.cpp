/*
 * Paints a filled box with a thin outline, set in by two pixels, and writes the section's name
 * over it in at most two lines.
 */
#include "Rack_PlaceholderSection.h"

#include "rack/views/Rack_LookAndFeel.h"

Rack_PlaceholderSection::Rack_PlaceholderSection (Rack_Document& document, const juce::String& name)
    : Rack_Section (document, name)
{
    // The id lets a parent find the section by name, as with findChildWithID.
    setComponentID (name);
}

void Rack_PlaceholderSection::paint (juce::Graphics& g)
{
    const auto area = getLocalBounds();
    g.setColour (Rack_LookAndFeel::GetColour (20));
    g.fillRect (area.reduced (2));
    g.setColour (Rack_LookAndFeel::GetColour (29));
    g.drawRect (area.reduced (2), 1);
    g.setColour (Rack_LookAndFeel::GetColour (48));
    g.setFont (Rack_LookAndFeel::GetFont (5, 0));
    Rack_LookAndFeel::DrawFittedText (g, GetSectionName() + " (placeholder)", area.getX(), area.getY(),
                                      area.getWidth(), area.getHeight(), juce::Justification::centred, 2);
}
