#pragma once

#include "rack/views/Rack_Section.h"

/** A placeholder that holds the place of a section not built yet: an empty section of the real one's size and
    component id, showing the section's name so a window's layout can be seen and tested. Each is replaced by
    its real section as that arrives. */
class Rack_PlaceholderSection : public Rack_Section
{
public:
    /** A placeholder for the section with this name (also its component id). */
    Rack_PlaceholderSection (Rack_Document& document, const juce::String& name);

    void paint (juce::Graphics& g) override;
};
