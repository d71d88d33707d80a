#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class VexaPluginInstance;

/** The editor of a DSP plug-in: the generic list of its parameters, at the fixed size its manifest gives.

    The plug-in format makes editors through the maker VexaHost holds; the application installs create as that
    maker.
*/
class VexaPluginEditor : public juce::GenericAudioProcessorEditor
{
public:
    /** Makes the editor of a plug-in at the given size. */
    VexaPluginEditor (VexaPluginInstance& plugin, int width, int height);

    ~VexaPluginEditor() override;

    /** The maker of every DSP plug-in's editor (VexaHost::EditorMaker): a new one of these, owned by the caller. */
    static juce::AudioProcessorEditor* create (VexaPluginInstance& plugin, int width, int height);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaPluginEditor)
};
