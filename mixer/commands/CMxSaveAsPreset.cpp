#include "mixer/commands/CMxSaveAsPreset.h"

#include "mixer/commands/CommandFileMoves.h"
#include "mixer/objects/CMxChannelSlots.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxPath.h"
#include "mixer/plugins/CMxEffect.h"
#include "mixer/plugins/CMxPresetFile.h"
#include "platform/files/FileSaves.h"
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

    if (command["pluginName"].toString() == CMxPresetFile::kChannelStripName)
        return SaveChannelStripPreset (command);

    return SavePluginPreset (command);
}

//==============================================================================
bool CMxSaveAsPreset::IsChannelStripSource (CMxBase* object)
{
    return dynamic_cast<CMxInput*> (object) != nullptr;
}

int CMxSaveAsPreset::SaveChannelStripPreset (const juce::var& command)
{
    const auto file = CMxPresetFile::Resolve (CMxPresetFile::kChannelStripName, command["presetName"].toString());
    auto* channel = CMxPath::FindObject (command["path"].toString());

    if (file == juce::File() || ! IsChannelStripSource (channel))
        return kMxErrCommand;

    const auto channelStrip = CreateChannelStripXml (channel);

    const auto replaced = CommandFileMoves::CaseVariantsOf (file);

    if (channelStrip == nullptr || ! PrepareFolder (file) || ! CommandFileMoves::TrashContentOf (replaced)
        || ! WriteChannelStripFile (*channelStrip, file))
        return kMxErrCommand;

    RemoveReplaced (replaced);
    return kMxSuccess;
}

std::unique_ptr<juce::XmlElement> CMxSaveAsPreset::CreateChannelStripXml (CMxBase* channel)
{
    if (channel == nullptr)
        return nullptr;

    auto channelElement = channel->SaveToXml();

    if (channelElement == nullptr)
        return nullptr;

    CMxChannelSlots::KeepOnlyInserts (*channelElement);

    auto channelStrip = std::make_unique<juce::XmlElement> ("channel_strip");
    channelStrip->setAttribute ("version", 1);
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

    if (file == juce::File() || plugin == nullptr || CMxPluginHelper::GetPluginName (plugin) != pluginName)
        return kMxErrCommand;

    juce::MemoryBlock program;

    if (VexaProgramFile::saveCurrentProgram (*plugin, program).failed())
        return kMxErrCommand;

    const auto replaced = CommandFileMoves::CaseVariantsOf (file);

    if (! PrepareFolder (file) || ! CommandFileMoves::TrashContentOf (replaced)
        || ! WritePluginPresetFile (program, file))
        return kMxErrCommand;

    RemoveReplaced (replaced);
    return kMxSuccess;
}

//==============================================================================
void CMxSaveAsPreset::RemoveReplaced (const juce::Array<juce::File>& replaced)
{
    // Their content is in the Trash already; the preset now holds the name as typed.
    for (const auto& file : replaced)
        file.deleteFile();
}

bool CMxSaveAsPreset::PrepareFolder (const juce::File& file)
{
    const auto folder = file.getParentDirectory();
    return folder.isDirectory() || (folder.createDirectory().wasOk() && folder.isDirectory());
}

bool CMxSaveAsPreset::WriteChannelStripFile (const juce::XmlElement& channelStrip, const juce::File& file)
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    format.customEncoding = "UTF-8";

    return FileSaves::replaceWithXml (file, channelStrip, format);
}

bool CMxSaveAsPreset::WritePluginPresetFile (const juce::MemoryBlock& program, const juce::File& file)
{
    return FileSaves::replaceWithData (file, program.getData(), program.getSize());
}
