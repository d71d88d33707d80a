#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VexaPluginInstance;

/** The editor of a DSP plug-in: the generic list of its parameters, at the fixed size its manifest gives.

    The plug-in format makes editors through the maker VexaHost holds; installInHost makes this class that maker.
*/
class VexaPluginEditor : public juce::GenericAudioProcessorEditor
{
public:
    /** Makes the editor of a plug-in at the given size. */
    VexaPluginEditor (VexaPluginInstance& plugin, int width, int height);

    ~VexaPluginEditor() override;

    /** From now on every DSP plug-in's editor is one of these. Message thread. */
    static void installInHost();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaPluginEditor)
};
