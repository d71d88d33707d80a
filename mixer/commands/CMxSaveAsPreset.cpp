/*
 * Saves either an input's channel strip or the current program of a plug-in as a preset file. Both
 * routes check the name and the source first, turn the state into bytes, and meet in
 * WriteReplacing, which hands the file work to the FileWriteQueue. Failures on either route go
 * through Refuse, which reports the reason and gives the error code. When the answer can be
 * deferred, the outcome is delivered after execute has returned.
 */
#include "mixer/commands/CMxSaveAsPreset.h"

#include "mixer/commands/CommandFileMoves.h"
#include "mixer/objects/CMxChannelSlots.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxPath.h"
#include "mixer/plugins/CMxEffect.h"
#include "mixer/plugins/CMxPresetFile.h"
#include "model/CMxFailureLog.h"
#include "model/PostedCommandAnswer.h"
#include "platform/files/FileWriteQueue.h"
#include "platform/files/FileSaves.h"
#include "platform/paths/Paths.h"
#include "platform/plugins/VexaProgramFile.h"

CMxSaveAsPreset::CMxSaveAsPreset()
    : CMxPostCommand ("saveAsPreset")
{
}

void CMxSaveAsPreset::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
    {
        object->setProperty ("pluginName", juce::String ("<plugInName>|") + CMxPresetFile::kChannelStripName);
        object->setProperty ("path", "<effectPath>|<channelPath>");
        object->setProperty ("presetName", "[folder/]<preset>");
    }
}

int CMxSaveAsPreset::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    // Only this exact word selects the channel strip route; any other value is taken as a
    // plug-in's name.
    if (command["pluginName"].toString() == CMxPresetFile::kChannelStripName)
        return SaveChannelStripPreset (command);

    return SavePluginPreset (command);
}

//==============================================================================
bool CMxSaveAsPreset::IsChannelStripSource (CMxBase* object)
{
    // The cast of a null object is null too, so a path that finds nothing is refused together with
    // buses and other objects.
    return dynamic_cast<CMxInput*> (object) != nullptr;
}

int CMxSaveAsPreset::SaveChannelStripPreset (const juce::var& command)
{
    const auto presetName = command["presetName"].toString();
    const auto file = CMxPresetFile::Resolve (CMxPresetFile::kChannelStripName, presetName);
    auto* channel = CMxPath::FindObject (command["path"].toString());

    if (file == juce::File())
        return Refuse (presetName,
                       Paths::whyNotPlain (presetName, "a preset name is one or more plain names joined by \"/\""));

    if (! IsChannelStripSource (channel))
        return Refuse (presetName, command["path"].toString() + " names no input");

    const auto channelStrip = CreateChannelStripXml (channel);

    if (channelStrip == nullptr)
        return Refuse (presetName, "the input gave no channel strip");

    return WriteReplacing (file, presetName, ChannelStripFileData (*channelStrip));
}

std::unique_ptr<juce::XmlElement> CMxSaveAsPreset::CreateChannelStripXml (CMxBase* channel)
{
    if (channel == nullptr)
        return nullptr;

    auto channelElement = channel->SaveToXml();

    if (channelElement == nullptr)
        return nullptr;

    // Works on the saved element, so the live channel is not changed.
    CMxChannelSlots::KeepOnlyInserts (*channelElement);

    auto channelStrip = std::make_unique<juce::XmlElement> ("channel_strip");
    channelStrip->setAttribute ("version", 1);
    // The parent takes ownership of the released element and deletes it with itself.
    channelStrip->addChildElement (channelElement.release());
    return channelStrip;
}

//==============================================================================
int CMxSaveAsPreset::SavePluginPreset (const juce::var& command)
{
    const auto pluginName = command["pluginName"].toString();
    const auto file = CMxPresetFile::Resolve (pluginName, command["presetName"].toString());
    auto* effect = dynamic_cast<CMxEffect*> (CMxPath::FindObject (command["path"].toString()));
    auto* plugin = effect != nullptr ? effect->GetInstance() : nullptr;

    const auto presetName = command["presetName"].toString();

    if (file == juce::File())
        return Refuse (presetName,
                       Paths::whyNotPlain (presetName, "a preset name is one or more plain names joined by \"/\""));

    // The preset is filed under pluginName, so the slot has to hold that very plug-in; otherwise
    // one plug-in's program would be stored among the presets of another.
    if (plugin == nullptr || CMxPluginHelper::GetPluginName (plugin) != pluginName)
        return Refuse (presetName, command["path"].toString() + " holds no " + pluginName);

    juce::MemoryBlock program;

    // The program is captured here, before the write is queued, so changes made to the plug-in
    // while the write waits do not get into the file.
    if (const auto saved = VexaProgramFile::saveCurrentProgram (*plugin, program); saved.failed())
        return Refuse (presetName, saved.getErrorMessage());

    return WriteReplacing (file, presetName, program);
}

int CMxSaveAsPreset::Refuse (const juce::String& presetName, const juce::String& reason)
{
    CMxFailureLog::Report ("Unable to save preset \"" + presetName + "\": " + reason);
    return kMxErrCommand;
}

int CMxSaveAsPreset::WriteReplacing (const juce::File& file, const juce::String& presetName,
                                     const juce::MemoryBlock& data)
{
    // Captures copies of the file and the bytes, because the queue may run this after
    // WriteReplacing has returned and its arguments are gone.
    const auto work = [file, data]
    {
        const auto replaced = CommandFileMoves::CaseVariantsOf (file);
        auto done = CommandFileMoves::MakeFolder (file.getParentDirectory());

        // The order protects the old presets: their content goes to the Trash before the file is
        // written, and the variants are deleted only after the write succeeded. A failure at
        // either step ends the work before any delete.
        if (done.wasOk())
            done = CommandFileMoves::TrashContentOf (replaced);

        if (done.wasOk())
            done = FileSaves::replaceWithData (file, data.getData(), data.getSize());

        // Their content is in the Trash already; the preset now holds the name as typed.
        if (done.wasOk())
            for (const auto& variant : replaced)
                variant.deleteFile();

        return done;
    };

    // Holds its own copy of the name and no pointer to the command, so it can run later from the
    // queue's callback.
    const auto finish = [presetName] (const juce::Result& done)
    { return done.failed() ? Refuse (presetName, done.getErrorMessage()) : (int) kMxSuccess; };

    // With a deferred answer, the success returned here only means that the write was queued; the
    // real result reaches the sender through answer.
    if (auto answer = PostedCommandAnswer::Defer())
    {
        FileWriteQueue::get().add (file, work, [finish, answer] (const juce::Result& done) { answer (finish (done)); });
        return kMxSuccess;
    }

    // Without a deferred answer the result has to be known now, so the work runs through the queue
    // at once and its outcome is returned.
    return finish (FileWriteQueue::get().runNow (work));
}

juce::MemoryBlock CMxSaveAsPreset::ChannelStripFileData (const juce::XmlElement& channelStrip)
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    // Sets the encoding named in the XML header.
    format.customEncoding = "UTF-8";

    juce::MemoryOutputStream out;
    channelStrip.writeTo (out, format);
    return out.getMemoryBlock();
}
