/*
 * Maps preset names to files and lists what a presets folder holds. Both functions are stateless
 * and report failure by an empty result rather than an error.
 */
#include "mixer/plugins/CMxPresetFile.h"

#include "mixer/plugins/CMxEffect.h"
#include "platform/paths/Paths.h"
#include "platform/paths/Rack_Utils.h"

#include <algorithm>

juce::File CMxPresetFile::Resolve (const juce::String& pluginName, const juce::String& presetName)
{
    // Both names are checked before they become part of a path.
    if (! Paths::isPlainName (pluginName) || ! Paths::isPlainRelativePath (presetName))
        return {};

    // For "Channel Strip" and "Vocals/Warm" the path ends in "Vocals/Warm.vexachannel".
    const auto extension = pluginName == kChannelStripName ? ".vexachannel" : ".fxp";
    return CMxEffect::GetPresetsFolder (pluginName).getChildFile (presetName + extension);
}

juce::Array<juce::File> CMxPresetFile::ListEntries (const juce::File& folder, const juce::String& extension)
{
    juce::Array<juce::File> entries;

    // The search goes into subfolders, and folders without presets are listed too. The extension
    // must match exactly, dot and letter case included.
    if (folder.getFullPathName().isNotEmpty() && folder.isDirectory())
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            if (const auto file = entry.getFile(); file.isDirectory() || file.getFileExtension() == extension)
                entries.add (file);

    // Directory order is arbitrary here; sorting by path lists each folder before what it holds.
    std::sort (entries.begin(), entries.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
    return entries;
}
