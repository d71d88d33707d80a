#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label drawn on the look-and-feel's recessed bezel, its text in the accent colour (half as opaque while
    disabled) and fitted into the bezel; while its editor is open only the bezel is drawn. */
class VexaBezeledLabel : public juce::Label
{
public:
    /** A label of a name and a text whose text colour is the look-and-feel's accent colour. */
    VexaBezeledLabel (const juce::String& name = {}, const juce::String& text = {});

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaBezeledLabel)
};
