#pragma once

#include "model/CMxPostCommand.h"

class CMxBase;

/** The posted command "saveAsPreset" {"pluginName", "path", "presetName"}: saves a preset, replacing one of the
    same name; one whose name differs only in letter case goes to the Trash, so the preset keeps the name typed.

    With the plug-in name "Channel Strip" the path names an input and the preset holds its insert slots (a
    ".vexachannel" XML file); otherwise the path names an insert slot holding that plug-in and the preset is the
    plug-in's current program (an ".fxp" program file). Files are written beside the old one and swapped in.
    0 when the file was written; -4 for a value that is no object, a bad name, a path that names no such object,
    another plug-in in the slot, or a program or file that could not be written; each failure's reason is reported
    (CMxFailureLog).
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

    /** The channel-strip document as a file holds it (UTF-8, lines wrapped at 60, no document type). */
    static juce::MemoryBlock ChannelStripFileData (const juce::XmlElement& channelStrip);

private:
    int SaveChannelStripPreset (const juce::var& command);
    int SavePluginPreset (const juce::var& command);
    /** Reports why the preset was not saved and answers the command's failure. */
    static int Refuse (const juce::String& presetName, const juce::String& reason);
    /** Writes the preset's bytes on the file writer, replacing the file and sending case variants of its name to
        the Trash; a network peer's post is answered once that is done. */
    static int WriteReplacing (const juce::File& file, const juce::String& presetName, const juce::MemoryBlock& data);
};
