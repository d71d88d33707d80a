#include "mixer/commands/CMxMovePreset.h"

#include "mixer/plugins/CMxPresetFile.h"
#include "mixer/commands/CommandFileMoves.h"
#include "model/CMxFailureLog.h"
#include "model/CMxTypes.h"
#include "platform/paths/Paths.h"

CMxMovePreset::CMxMovePreset()
    : CMxPostCommand ("movePreset")
{
}

void CMxMovePreset::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
    {
        object->setProperty ("pluginName", juce::String ("<plugInName>|") + CMxPresetFile::kChannelStripName);
        object->setProperty ("origPresetName", "[folder/]<preset>");
        object->setProperty ("newPresetName", "[folder/]<preset>");
    }
}

int CMxMovePreset::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    CommandFileMoves::WaitForSaves();

    const auto pluginName = command["pluginName"].toString();
    const auto origName = command["origPresetName"].toString(), newName = command["newPresetName"].toString();
    const auto original = CMxPresetFile::Resolve (pluginName, origName);
    const auto renamed = CMxPresetFile::Resolve (pluginName, newName);

    const auto refuse = [&] (const juce::String& reason)
    {
        CMxFailureLog::Report ("Unable to rename preset \"" + origName + "\" to \"" + newName + "\": " + reason);
        return kMxErrCommand;
    };

    if (original == juce::File() || renamed == juce::File())
        return refuse (Paths::whyNotPlain (
            newName, Paths::whyNotPlain (origName, "a preset name is one or more plain names joined by \"/\"")));

    if (! original.existsAsFile())
        return refuse (Paths::whyNoFile (original));

    if (original == renamed)
        return kMxSuccess;

    // Only a preset file is ever replaced: a folder or other item at the new name stays untouched.
    if (CommandFileMoves::ItemExists (renamed) && ! renamed.existsAsFile())
        return refuse (renamed.getFullPathName() + " is no preset file");

    // A preset whose name differs only in letter case is the one the move was agreed to replace.
    const auto replaced = CommandFileMoves::CaseVariantsOf (renamed, original);
    auto moved = CommandFileMoves::TrashContentOf (replaced);

    if (moved.wasOk() && ! renamed.getParentDirectory().isDirectory())
        if (const auto made = renamed.getParentDirectory().createDirectory(); made.failed())
            moved = juce::Result::fail ("cannot make the folder " + renamed.getParentDirectory().getFullPathName()
                                        + ": " + made.getErrorMessage());

    // One rename, over a preset of the new name: whenever the program dies, the preset has its old name or its
    // new one, and the replaced preset goes only with it.
    if (moved.wasOk())
        moved = CommandFileMoves::Replace (original, renamed);

    if (moved.failed())
        return refuse (moved.getErrorMessage());

    for (const auto& file : replaced)
        file.deleteFile();

    return kMxSuccess;
}
