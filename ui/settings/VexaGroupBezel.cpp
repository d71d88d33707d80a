/*
 * Paints a group frame and then a four-pixel bevel over its bottom edge.
 */
#include "ui/settings/VexaGroupBezel.h"

#include "ui/look/VexaLookAndFeel.h"

VexaGroupBezel::VexaGroupBezel (const juce::String& text)
    : juce::GroupComponent (text, text)
{
}

void VexaGroupBezel::paint (juce::Graphics& g)
{
    juce::GroupComponent::paint (g);

    const auto width = (float) getWidth();
    const auto height = getHeight();
    // Rows count from the bottom: at height 100 the dark edge is at 96, black at 97 and 98, and
    // the light edge at 99.
    const std::pair<int, juce::Colour> lines[] = {
        { height - 4, findColour (VexaLookAndFeel::titleDarkEdgeColourId) },
        { height - 3, juce::Colour (0xff000000) },
        { height - 2, juce::Colour (0xff000000) },
        { height - 1, findColour (VexaLookAndFeel::titleLightEdgeColourId) },
    };

    for (const auto& [y, colour] : lines)
    {
        g.setColour (colour);
        g.drawHorizontalLine (y, 0.0f, width);
    }
}
