/*
 * Draws a fixed-size notice in place of a plug-in's editor, reading the plug-in's name afresh at
 * each paint.
 */
#include "BlankAudioProcessorEditor.h"

BlankAudioProcessorEditor::BlankAudioProcessorEditor (juce::AudioProcessor& instance)
    : juce::AudioProcessorEditor (instance)
{
    setSize (500, 30);
}

juce::String BlankAudioProcessorEditor::GetText() const
{
    // Each occurrence of the prefix is dropped, wherever it stands in the name.
    return ("\"" + processor.getName().replace ("Vexa ", "") + "\" is open in another editor.").toUpperCase();
}

void BlankAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::red);
    g.drawRect (getLocalBounds(), 2);
    g.setColour (juce::Colours::white);
    g.drawFittedText (GetText(), getLocalBounds(), juce::Justification::centred, 1);
}
