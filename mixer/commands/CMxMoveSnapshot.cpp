#include "mixer/commands/CMxMoveSnapshot.h"

#include "mixer/objects/CMxRoot.h"
#include "mixer/commands/CommandFileMoves.h"
#include "model/ApplicationServices.h"
#include "model/CMxFileMgr.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "platform/paths/Paths.h"
#include "platform/paths/Rack_Utils.h"
#include "platform/trash/Trash.h"

#include <cstdio>

namespace
{
const juce::String snapshotExtension (MixerServer::kSessionFileExtension);

void traceMove (const char* method, const char* what, const juce::File& from, const juce::File& to)
{
    std::printf ("CMxMoveSnapshot::%s(): ERROR - Could NOT move %s to the new location. %s to %s\n", method, what,
                 from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8());
    std::fflush (stdout);
}

// The (file) name of a list key: the part after "folder/" of a snapshot name, or the whole folder name.
juce::String namePart (const juce::String& key)
{
    return key.fromLastOccurrenceOf ("/", false, false);
}

// A list key with a new (file) name, keeping its "folder/".
juce::String withNamePart (const juce::String& key, const juce::String& name)
{
    return key.containsChar ('/') ? key.upToLastOccurrenceOf ("/", true, false) + name : name;
}

bool splitPlainSnapshotName (const juce::String& name, juce::String& folder, juce::String& file)
{
    return Rack_Utils::SplitFolderAndName (name, folder, file) && Paths::isPlainName (folder)
           && Paths::isPlainName (file);
}
} // namespace

CMxMoveSnapshot::CMxMoveSnapshot()
    : CMxPostCommand ("moveSnapshot")
{
}

void CMxMoveSnapshot::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
    {
        object->setProperty ("origName", "[folder/]<preset>");
        object->setProperty ("newName", "[folder/]<preset>");
        object->setProperty ("shuffle", "[true/false]");
    }
}

int CMxMoveSnapshot::execute (const juce::var& command)
{
    if (! command.isObject())
    {
        std::printf ("CMxMoveSnapshot::execute(): ERROR - inData is not a dynamic object.\n");
        std::fflush (stdout);
        return kMxErrCommand;
    }

    const auto origName = command["origName"].toString();
    const auto newName = command["newName"].toString();

    if (origName.isEmpty() || newName.isEmpty() || origName == newName)
        return kMxErrCommand;

    const bool shuffle = command["shuffle"];
    renames.clear();
    history.clear();

    juce::String folder, file;

    if (Rack_Utils::SplitFolderAndName (origName, folder, file))
        return renameSnapshot (origName, newName, shuffle);

    return renameFolder (origName, newName, shuffle);
}

//==============================================================================
int CMxMoveSnapshot::renameSnapshot (const juce::String& origName, const juce::String& newName, bool shuffle)
{
    const auto snapshots = Rack_Utils::GetSnapshotsFolder (false);
    juce::String origFolder, origFile, folderName, fileName;

    if (! snapshots.isDirectory() || ! splitPlainSnapshotName (origName, origFolder, origFile)
        || ! splitPlainSnapshotName (newName, folderName, fileName))
        return kMxErrCommand;

    const auto source = snapshots.getChildFile (origName + snapshotExtension);
    const auto target = snapshots.getChildFile (newName + snapshotExtension);
    const auto targetFolder = target.getParentDirectory();

    if (! source.existsAsFile())
        return kMxErrCommand;

    // Into a folder that does not exist yet: nothing to renumber there.
    if (! targetFolder.isDirectory())
    {
        if (! targetFolder.createDirectory())
        {
            std::printf ("CMxMoveSnapshot::renameSnapshot(): ERROR - Unable to create new directory. %s\n",
                         targetFolder.getFullPathName().toRawUTF8());
            std::fflush (stdout);
            return kMxErrCommand;
        }

        if (! CommandFileMoves::Rename (source, target))
        {
            traceMove ("renameSnapshot", "file", source, target);
            targetFolder.deleteFile();
            return kMxErrCommand;
        }

        history.emplace_back (source, target);
        CarryNamesAlong();
        return kMxSuccess;
    }

    // The snapshot waits beside the snapshots folder, so its number counts as free while the others move.
    const auto aside = CommandFileMoves::NewAsideItem (snapshots.getParentDirectory(), snapshotExtension);

    if (! CommandFileMoves::Rename (source, aside))
        return kMxErrCommand;

    history.emplace_back (source, aside);
    auto list = ListSnapshots (folderName);

    if (! MakeRoomFor (list, target, shuffle, snapshotExtension) || ! CommandFileMoves::Rename (aside, target))
    {
        traceMove ("renameSnapshot", "file", source, target);
        UndoRenumbering();
        CommandFileMoves::Rename (aside, source);
        return kMxErrCommand;
    }

    history.emplace_back (aside, target);
    CarryNamesAlong();
    return kMxSuccess;
}

int CMxMoveSnapshot::renameFolder (const juce::String& origName, const juce::String& newName, bool shuffle)
{
    const auto snapshots = Rack_Utils::GetSnapshotsFolder (false);

    if (! snapshots.isDirectory() || ! Paths::isPlainName (origName) || ! Paths::isPlainName (newName))
        return kMxErrCommand;

    const auto source = snapshots.getChildFile (origName);
    const auto target = snapshots.getChildFile (newName);

    if (! source.isDirectory())
        return kMxErrCommand;

    const auto aside = CommandFileMoves::NewAsideItem (snapshots.getParentDirectory(), {});

    if (! CommandFileMoves::Rename (source, aside))
    {
        traceMove ("renameFolder", "folder", source, aside);
        return kMxErrCommand;
    }

    history.emplace_back (source, aside);
    auto list = ListFolders();

    if (! MakeRoomFor (list, target, shuffle, {}) || ! CommandFileMoves::Rename (aside, target))
    {
        traceMove ("renameFolder", "folder", aside, target);
        UndoRenumbering();
        CommandFileMoves::Rename (aside, source);
        return kMxErrCommand;
    }

    history.emplace_back (aside, target);
    CarryNamesAlong();
    return kMxSuccess;
}

//==============================================================================
juce::File CMxMoveSnapshot::Follow (juce::File item) const
{
    for (const auto& [from, to] : history)
    {
        if (item == juce::File())
            break;

        if (item == from)
            item = to;
        else if (item.isAChildOf (from))
            item = to == juce::File() ? juce::File() : to.getChildFile (item.getRelativePathFrom (from));
    }

    return item;
}

void CMxMoveSnapshot::CarryNamesAlong()
{
    const auto snapshots = Rack_Utils::GetSnapshotsFolder (false);

    // A snapshot that was renamed keeps being current or primed under its new name; one sent to the Trash is
    // neither any longer.
    if (auto* root = dynamic_cast<CMxRoot*> (MixerServer::GetRoot()))
    {
        for (const int propertyId : { kPropSnapshot, kPropPrimedSnapshot })
        {
            const auto name = root->GetStringValue (propertyId);

            if (! Paths::isPlainRelativePath (name))
                continue;

            const auto file = snapshots.getChildFile (name + snapshotExtension);
            const auto now = Follow (file);

            if (now == file)
                continue;

            const auto newName =
                now == juce::File()
                    ? juce::String()
                    : now.getRelativePathFrom (snapshots).dropLastCharacters (snapshotExtension.length());

            if (propertyId == kPropSnapshot)
                root->SetSnapshot (newName, true);
            else
                root->SetPrimedSnapshot (newName, true);
        }
    }

    // The live session's file moves with it, so a save, and the copy kept for the next start, name the new file.
    if (auto* manager = ApplicationServices::get().getSessionFileManager())
        if (const auto file = manager->GetSessionFile(); file != juce::File())
            if (const auto now = Follow (file); now != file)
                manager->SetSessionFile (now);
}

//==============================================================================
CMxMoveSnapshot::ItemList CMxMoveSnapshot::ListSnapshots (const juce::String& folderName)
{
    ItemList list;
    const auto folder = Rack_Utils::GetSnapshotsFolder (false).getChildFile (folderName);

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        if (file.getFileExtension() == snapshotExtension)
            list[folderName + "/" + file.getFileNameWithoutExtension()] = file;

    return list;
}

CMxMoveSnapshot::ItemList CMxMoveSnapshot::ListFolders()
{
    ItemList list;

    for (const auto& folder :
         Rack_Utils::GetSnapshotsFolder (false).findChildFiles (juce::File::findDirectories, false, "*"))
        list[folder.getFileName()] = folder;

    return list;
}

juce::String CMxMoveSnapshot::FindByNumber (const ItemList& list, int number)
{
    for (const auto& [key, file] : list)
    {
        juce::String numberText, title;

        if (Rack_Utils::SplitNumberedName (namePart (key), numberText, title, false)
            && numberText.getIntValue() == number)
            return key;
    }

    return {};
}

//==============================================================================
bool CMxMoveSnapshot::MakeRoomFor (ItemList& list, const juce::File& target, bool shuffle,
                                   const juce::String& extension)
{
    const auto name = extension.isEmpty() ? target.getFileName() : target.getFileNameWithoutExtension();
    juce::String numberText, title;

    if (Rack_Utils::SplitNumberedName (name, numberText, title, false))
    {
        const auto number = numberText.getIntValue();
        const auto occupant = FindByNumber (list, number);

        if (occupant.isNotEmpty())
        {
            if (shuffle)
            {
                if (! ShiftDown (list, number, extension))
                    ShiftUp (list, number, extension);
            }
            else
            {
                if (Trash::moveToTrash (list[occupant]).failed())
                    return false;

                history.emplace_back (list[occupant], juce::File());
                list.erase (occupant);
            }
        }
    }

    // Whatever still holds the name, in any letter case, is replaced: it goes to the Trash rather than being
    // overwritten.
    for (const auto& variant : CommandFileMoves::CaseVariantsOf (target))
    {
        if (Trash::moveToTrash (variant).failed())
            return false;

        history.emplace_back (variant, juce::File());
    }

    if (Trash::moveToTrash (target).failed())
        return false;

    history.emplace_back (target, juce::File());
    return true;
}

bool CMxMoveSnapshot::ShiftDown (ItemList& list, int number, const juce::String& extension)
{
    if (number <= 0)
        return false;

    const auto occupant = FindByNumber (list, number);

    if (occupant.isEmpty())
        return true;

    return ShiftDown (list, number - 1, extension) && Renumber (list, occupant, number - 1, extension);
}

void CMxMoveSnapshot::ShiftUp (ItemList& list, int number, const juce::String& extension)
{
    const auto occupant = FindByNumber (list, number);

    if (occupant.isEmpty())
        return;

    ShiftUp (list, number + 1, extension);
    Renumber (list, occupant, number + 1, extension);
}

bool CMxMoveSnapshot::Renumber (ItemList& list, const juce::String& key, int number, const juce::String& extension)
{
    juce::String numberText, title;
    Rack_Utils::SplitNumberedName (namePart (key), numberText, title, false);

    const auto newName = Rack_Utils::FormatNumberedName (number, title);
    const auto from = list[key];
    const auto to = from.getSiblingFile (newName + extension);

    if (! CommandFileMoves::Rename (from, to))
    {
        if (extension.isEmpty())
            traceMove ("renameFolder", "folder", from, to);
        else
            traceMove ("renameSnapshot", "file", from, to);

        return false;
    }

    renames.emplace_back (from, to);
    history.emplace_back (from, to);
    list.erase (key);
    list[withNamePart (key, newName)] = to;
    return true;
}

void CMxMoveSnapshot::UndoRenumbering()
{
    for (auto it = renames.rbegin(); it != renames.rend(); ++it)
        CommandFileMoves::Rename (it->second, it->first);

    renames.clear();
}
