#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A filled bar placed between lists (the list separator colour). */
class Rack_ListBoxSeparator : public juce::Component
{
public:
    Rack_ListBoxSeparator() = default;

    void paint (juce::Graphics& g) override;
};
