/*
 * Resolves a plug-in name and preset name to a file and deletes it, logging the reason when that
 * fails.
 */
#include "mixer/commands/CMxDeletePreset.h"

#include "mixer/commands/CommandFileMoves.h"
#include "mixer/plugins/CMxPresetFile.h"
#include "model/CMxFailureLog.h"
#include "model/CMxTypes.h"
#include "platform/paths/Paths.h"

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

    // Comes before the lookup so that the checks below see the files as finished saves leave them.
    CommandFileMoves::WaitForSaves();

    const auto presetName = command["presetName"].toString();
    const auto file = CMxPresetFile::Resolve (command["pluginName"].toString(), presetName);
    // The conditions run in order and the first that fails supplies the reason: an unresolved
    // name, a missing file, a failed deletion. The deletion itself happens inside the third
    // condition, so it is reached only for an existing file, and an empty reason means the preset
    // is gone.
    const auto reason =
        file == juce::File()
            ? Paths::whyNotPlain (presetName, "a preset name is one or more plain names joined by \"/\"")
        : ! file.existsAsFile() ? Paths::whyNoFile (file)
        : ! file.deleteFile()   ? file.getFullPathName() + " cannot be deleted"
                                : juce::String();

    if (reason.isEmpty())
        return kMxSuccess;

    CMxFailureLog::Report ("Unable to delete preset \"" + presetName + "\": " + reason);
    return kMxErrCommand;
}
