#include "mixer/commands/CMxDeletePreset.h"

#include "mixer/plugins/CMxPresetFile.h"
#include "model/CMxTypes.h"

CMxDeletePreset::CMxDeletePreset()
    : CMxPostCommand ("deletePreset")
{
}

void CMxDeletePreset::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
    {
        object->setProperty ("pluginName", juce::String ("<plugInName>|") + CMxPresetFile::kChannelStripName);
        object->setProperty ("presetName", "[folder/]<preset>");
    }
}

int CMxDeletePreset::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    const auto file = CMxPresetFile::Resolve (command["pluginName"].toString(), command["presetName"].toString());

    if (file == juce::File() || ! file.existsAsFile() || ! file.deleteFile())
        return kMxErrCommand;

    return kMxSuccess;
}
