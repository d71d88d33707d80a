/*
 * Moves a snapshot file or a whole snapshot folder to the Trash, then brings the session into line
 * with what is left on disk. The form of the posted name decides which of the two is meant. Both
 * branches check the name before they build a path from it, and both report a refusal through one
 * helper. The session is touched only after a successful move.
 */
#include "mixer/commands/CMxDeleteSnapshot.h"

#include "mixer/commands/CommandFileMoves.h"
#include "mixer/objects/CMxRoot.h"
#include "model/ApplicationServices.h"
#include "model/CMxFileMgr.h"
#include "model/CMxFailureLog.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "platform/paths/Paths.h"
#include "platform/paths/Rack_Utils.h"
#include "platform/trash/Trash.h"
#include "platform/log/ProgramLog.h"

namespace
{
// Returns the error code so that callers can log and leave in one statement.
int refuse (const juce::String& name, const juce::String& reason)
{
    CMxFailureLog::Report ("Unable to delete snapshot \"" + name + "\": " + reason);
    return kMxErrCommand;
}

// An item that exists lies in the snapshots folder, which therefore exists too.
int moveToTrash (const juce::String& name, const juce::File& item)
{
    const auto trashed = Trash::moveToTrash (item);
    return trashed.wasOk() ? kMxSuccess : refuse (name, trashed.getErrorMessage());
}
} // namespace

CMxDeleteSnapshot::CMxDeleteSnapshot()
    : CMxPostCommand ("deleteSnapshot")
{
}

void CMxDeleteSnapshot::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
        object->setProperty ("snapshotName", "[folder/]<preset>");
}

int CMxDeleteSnapshot::execute (const juce::var& command)
{
    if (! command.isObject())
    {
        ProgramLog::error ("CMxDeleteSnapshot::execute(): ERROR - inData is not a dynamic object.");
        return kMxErrCommand;
    }

    CommandFileMoves::WaitForSaves();

    const auto name = command["snapshotName"].toString();
    juce::String folder, file;

    // A name such as "Live/Intro" splits and means one snapshot; "Live" alone means the folder.
    // The split parts serve only this test, as DeleteSnapshotFile splits the name again.
    const auto result =
        Rack_Utils::SplitFolderAndName (name, folder, file) ? DeleteSnapshotFile (name) : DeleteSnapshotFolder (name);

    if (result != kMxSuccess)
        return result;

    auto* root = dynamic_cast<CMxRoot*> (MixerServer::GetRoot());

    if (root != nullptr)
    {
        // Both references are checked whichever branch ran, because a deleted folder may have held
        // the current snapshot as well as the primed one.
        root->ClearSnapshotIfMissing (kPropSnapshot);
        root->ClearSnapshotIfMissing (kPropPrimedSnapshot);
    }

    // The session's own file gone to the Trash: the mix is held by no file now, and the next save asks where to
    // write rather than bringing the deleted snapshot back.
    if (auto* manager = ApplicationServices::get().getSessionFileManager())
    {
        // Testing whether the session's file still exists, rather than comparing names, also
        // covers a file that went with its folder. An empty File means that the session has no
        // file to let go of.
        if (const auto file = manager->GetSessionFile(); file != juce::File() && ! CommandFileMoves::ItemExists (file))
        {
            manager->ClearSessionFile();

            if (root != nullptr)
                (void) root->SetBoolValue (kPropDirty, true, 0);
        }
    }

    return kMxSuccess;
}

int CMxDeleteSnapshot::DeleteSnapshotFile (const juce::String& snapshotName)
{
    juce::String folder, file;

    // Each part is tested by itself, since the full name contains the separating slash.
    if (! Rack_Utils::SplitFolderAndName (snapshotName, folder, file) || ! Paths::isPlainName (folder)
        || ! Paths::isPlainName (file))
        return refuse (snapshotName, Paths::whyNotPlain (snapshotName, "a snapshot name is a folder and a file name, "
                                                                       "\"folder/name\""));

    // Posted names carry no extension, so it is added here: "Live/Intro" becomes the session file
    // Intro inside the folder Live.
    const auto item =
        Rack_Utils::GetSnapshotsFolder (false).getChildFile (snapshotName + MixerServer::kSessionFileExtension);
    return item.existsAsFile() ? moveToTrash (snapshotName, item) : refuse (snapshotName, Paths::whyNoFile (item));
}

int CMxDeleteSnapshot::DeleteSnapshotFolder (const juce::String& folderName)
{
    if (! Paths::isPlainName (folderName))
        return refuse (folderName, Paths::whyNotPlain (folderName, "a folder name is one plain name"));

    const auto item = Rack_Utils::GetSnapshotsFolder (false).getChildFile (folderName);
    // The folder goes with everything in it. A plain file of that name does not pass the test and
    // is refused.
    return item.isDirectory() ? moveToTrash (folderName, item)
                              : refuse (folderName, item.getFullPathName() + " is no folder");
}
