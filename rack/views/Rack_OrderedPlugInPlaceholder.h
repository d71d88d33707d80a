#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_Document;

/** A placeholder for the channel strip's ordered insert row, which a later stage of the rack builds (reordering
    by dragging, removal by a sideways drag): it only shows the slot's plug-in (without the "Vexa " prefix) in a
    framed text, highlighted for the selected slot. */
class Rack_OrderedPlugInPlaceholder : public juce::Component
{
public:
    Rack_OrderedPlugInPlaceholder (Rack_Document& document, int slot);

    /** The name shown: the plug-in of the selected channel's slot without its prefix, empty for an empty slot. */
    juce::String GetShownName() const;

    void paint (juce::Graphics& g) override;

private:
    Rack_Document& document;
    const int slot;
};
