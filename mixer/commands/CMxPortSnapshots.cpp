#include "mixer/commands/CMxPortSnapshots.h"

#include "mixer/commands/CommandFileMoves.h"
#include "mixer/objects/SnapshotVolumes.h"
#include "model/CMxTypes.h"
#include "platform/paths/Rack_Utils.h"
#include "platform/trash/Trash.h"

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// Copies a folder with its files and subfolders; links are left out, so a set cannot pull in other folders.
bool copyFolder (const juce::File& from, const juce::File& to)
{
    std::error_code error;
    fs::copy (from.getFullPathName().toStdString(), to.getFullPathName().toStdString(),
              fs::copy_options::recursive | fs::copy_options::skip_symlinks, error);
    return ! error;
}
} // namespace

CMxPortSnapshots::CMxPortSnapshots (const juce::String& commandName)
    : CMxPostCommand (commandName)
{
}

void CMxPortSnapshots::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
    {
        object->setProperty ("volume", "<volume>");
        object->setProperty ("folder", "<folder>");
    }
}

//==============================================================================
bool CMxPortSnapshots::CopyFolders (const juce::File& source, const juce::File& target, bool append)
{
    juce::StringArray existing;

    for (const auto& folder : SnapshotVolumes::FoldersIn (target))
        existing.add (folder.getFileName());

    auto number = append ? NextFolderNumber (existing) : 0;
    juce::Array<juce::File> copied;

    for (const auto& folder : SnapshotVolumes::FoldersIn (source))
    {
        const auto name = append ? RenumberName (folder.getFileName(), number++) : folder.getFileName();
        const auto destination = target.getChildFile (name);

        if (CommandFileMoves::ItemExists (destination))
            continue;

        copied.add (destination);

        if (! copyFolder (folder, destination))
        {
            for (const auto& made : copied)
                made.deleteRecursively();

            return false;
        }
    }

    return true;
}

bool CMxPortSnapshots::CreateFolderPath (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return false;

    return folder.isDirectory() || (folder.createDirectory().wasOk() && folder.isDirectory());
}

int CMxPortSnapshots::NextFolderNumber (const juce::StringArray& folderNames)
{
    int next = 0;

    for (const auto& name : folderNames)
    {
        juce::String number, title;

        if (Rack_Utils::SplitNumberedName (name, number, title, false))
            next = juce::jmax (next, number.getIntValue() + 1);
    }

    return next;
}

juce::String CMxPortSnapshots::RenumberName (const juce::String& name, int number)
{
    juce::String numberText, title;
    return Rack_Utils::FormatNumberedName (
        number, Rack_Utils::SplitNumberedName (name, numberText, title, false) ? title : name);
}

//==============================================================================
juce::File CMxPortSnapshots::ReadSetFolder (const juce::var& command)
{
    const auto volume = command["volume"].toString();
    const auto set = command["folder"].toString();

    if (volume.isEmpty() || set.isEmpty())
        return {};

    return Rack_Utils::GetExportFolder (volume, set);
}

bool CMxPortSnapshots::ReplaceWithCopy (const juce::File& source, const juce::File& target)
{
    const auto parent = target.getParentDirectory();

    if (! CreateFolderPath (parent))
        return false;

    const auto copy = CommandFileMoves::NewAsideItem (parent, {});

    if (! copy.createDirectory() || ! CopyFolders (source, copy, false))
    {
        copy.deleteRecursively();
        return false;
    }

    if (Trash::moveToTrash (target).failed() || ! CommandFileMoves::Rename (copy, target))
    {
        copy.deleteRecursively();
        return false;
    }

    return true;
}
