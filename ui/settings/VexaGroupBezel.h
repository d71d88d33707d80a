#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A framed group of a settings page: the look-and-feel's group header with its title, and a bevelled line along
    its bottom edge that separates it from the next group. */
class VexaGroupBezel : public juce::GroupComponent
{
public:
    /** A group whose name and title are the text. */
    explicit VexaGroupBezel (const juce::String& text);

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaGroupBezel)
};
