#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_Section;

/** The content of a rack window as its sections reach it: the component their dialogs open over, and the other
    sections by component id. The window's Rack_Content, in the rack's composition root, is the one there is. */
class Rack_ContentBase : public juce::Component
{
public:
    /** The section with this component id, or null. */
    virtual Rack_Section* FindSection (const juce::String& componentID) const = 0;
};
