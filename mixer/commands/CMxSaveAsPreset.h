#pragma once

#include "model/CMxPostCommand.h"

class CMxBase;

/** The posted command "saveAsPreset" {"pluginName", "path", "presetName"}: saves a preset, replacing one of the
    same name; one whose name differs only in letter case goes to the Trash, so the preset keeps the name typed.

    With the plug-in name "Channel Strip" the path names an input and the preset holds its insert slots (a
    ".vexachannel" XML file); otherwise the path names an insert slot holding that plug-in and the preset is the
    plug-in's current program (an ".fxp" program file). Files are written beside the old one and swapped in.
    0 when the file was written; -4 for a value that is no object, a bad name, a path that names no such object,
    another plug-in in the slot, or a program or file that could not be written.
*/
class CMxSaveAsPreset : public CMxPostCommand
{
public:
    CMxSaveAsPreset();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;

    /** True for the objects whose inserts make a channel strip: inputs (aux buses and others have none to save). */
    static bool IsChannelStripSource (CMxBase* object);

    /** The "channel_strip" element (version 1) holding the channel's element with its insert slots only; null
        without an object or when the object writes no element. */
    static std::unique_ptr<juce::XmlElement> CreateChannelStripXml (CMxBase* channel);

    /** Creates the file's folder and the folders above it; true when the folder exists afterwards. */
    static bool PrepareFolder (const juce::File& file);

    /** Writes the channel-strip document (UTF-8, lines wrapped at 60, no document type); true when written. */
    static bool WriteChannelStripFile (const juce::XmlElement& channelStrip, const juce::File& file);

    /** Writes the program file; true when written. */
    static bool WritePluginPresetFile (const juce::MemoryBlock& program, const juce::File& file);

private:
    int SaveChannelStripPreset (const juce::var& command);
    int SavePluginPreset (const juce::var& command);
    static void RemoveReplaced (const juce::Array<juce::File>& replaced);
};
