#pragma once

#include <juce_core/juce_core.h>

/** Where presets live: one folder per plug-in name in the presets folder, one file per preset; channel-strip
    presets use the plug-in name "Channel Strip". Preset names may hold subfolders ("Vocals/Warm"). */
class CMxPresetFile
{
public:
    /** The plug-in name of channel-strip presets. */
    static constexpr const char* kChannelStripName = "Channel Strip";

    /** The preset file of a plug-in name and a preset name: ".vexachannel" for channel strips, else ".fxp". An
        invalid File when the names would leave the plug-in's presets folder: the plug-in name must be one plain
        name, the preset name one or more. */
    static juce::File Resolve (const juce::String& pluginName, const juce::String& presetName);

    /** Everything below a presets folder that a preset list shows: the subfolders and the files with the
        extension (such as ".fxp"), sorted by path so each folder comes before what it holds. */
    static juce::Array<juce::File> ListEntries (const juce::File& folder, const juce::String& extension);
};
