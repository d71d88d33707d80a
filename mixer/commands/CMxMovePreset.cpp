#include "mixer/commands/CMxMovePreset.h"

#include "mixer/plugins/CMxPresetFile.h"
#include "mixer/commands/CommandFileMoves.h"
#include "model/CMxTypes.h"

#include <cstdio>

namespace
{
void trace (const char* what, const juce::File& file)
{
    std::printf ("CMxMovePreset::execute(): ERROR - %s  %s\n", what, file.getFullPathName().toRawUTF8());
    std::fflush (stdout);
}
} // namespace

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

    const auto pluginName = command["pluginName"].toString();
    const auto original = CMxPresetFile::Resolve (pluginName, command["origPresetName"].toString());
    const auto renamed = CMxPresetFile::Resolve (pluginName, command["newPresetName"].toString());

    if (original == juce::File() || renamed == juce::File())
        return kMxErrCommand;

    if (! original.existsAsFile())
    {
        trace ("Original Preset file doesn't exist.", original);
        return kMxErrCommand;
    }

    if (original == renamed)
        return kMxSuccess;

    // Only a preset file is ever replaced: a folder or other item at the new name stays untouched.
    if (CommandFileMoves::ItemExists (renamed) && ! renamed.existsAsFile())
        return kMxErrCommand;

    // A preset whose name differs only in letter case is the one the move was agreed to replace.
    const auto replaced = CommandFileMoves::CaseVariantsOf (renamed, original);

    if (! CommandFileMoves::TrashContentOf (replaced))
        return kMxErrCommand;

    juce::File aside;

    if (renamed.existsAsFile())
    {
        aside = CommandFileMoves::NewAsideItem (renamed.getParentDirectory(), ".tmp");

        if (! CommandFileMoves::Rename (renamed, aside))
        {
            trace ("Unable to move the destination file.", renamed);
            return kMxErrCommand;
        }
    }
    else if (! renamed.getParentDirectory().createDirectory())
    {
        return kMxErrCommand;
    }

    if (! CommandFileMoves::Rename (original, renamed))
    {
        trace ("Unable to move the original file.", original);

        if (aside != juce::File() && ! CommandFileMoves::Rename (aside, renamed))
            trace ("Unable to move the destination file back.", renamed);

        return kMxErrCommand;
    }

    for (const auto& file : replaced)
        file.deleteFile();

    if (aside != juce::File() && ! aside.deleteFile())
    {
        trace ("Unable to delete the temp file.", aside);
        return kMxErrCommand;
    }

    return kMxSuccess;
}
