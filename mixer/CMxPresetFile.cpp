/*
 * Checks both names before building a path from them; a refused name gives an empty juce::File.
 */
#include "mixer/CMxPresetFile.h"

#include "mixer/CMxEffect.h"
#include "platform/paths/Rack_Utils.h"

juce::File CMxPresetFile::Resolve (const juce::String& pluginName, const juce::String& presetName)
{
    if (! Rack_Utils::IsPlainName (pluginName) || ! Rack_Utils::IsPlainRelativePath (presetName))
        return {};

    const auto extension = pluginName == kChannelStripName ? ".vexachannel" : ".fxp";
    // The extension is appended, so a dot in the name survives: "A.1" becomes "A.1.fxp".
    return CMxEffect::GetPresetsFolder (pluginName).getChildFile (presetName + extension);
}
