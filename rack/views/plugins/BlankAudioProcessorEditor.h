#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What a plug-in viewport shows in place of an editor when the plug-in's editor is open elsewhere: a red frame
    and the words "<NAME>" IS OPEN IN ANOTHER EDITOR., 500 x 30 pixels. It must go before its plug-in does. */
class BlankAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit BlankAudioProcessorEditor (juce::AudioProcessor& instance);

    /** The text shown: the plug-in's name without "Vexa ", in capitals. */
    juce::String GetText() const;

    void paint (juce::Graphics& g) override;
};
