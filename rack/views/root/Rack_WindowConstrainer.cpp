/*
 * The proposal, the limits and the stretched edges are ignored; the stored area wins.
 */
#include "Rack_WindowConstrainer.h"

void Rack_WindowConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>&,
                                          const juce::Rectangle<int>&, bool, bool, bool, bool)
{
    bounds = area;
}
