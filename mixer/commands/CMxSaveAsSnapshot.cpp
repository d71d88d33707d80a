#include "mixer/commands/CMxSaveAsSnapshot.h"

#include "mixer/objects/CMxRoot.h"
#include "mixer/commands/CommandFileMoves.h"
#include "mixer/objects/MixerSessionControl.h"
#include "model/ApplicationServices.h"
#include "model/CMxFailureLog.h"
#include "model/CMxFileMgr.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "platform/paths/Paths.h"
#include "platform/paths/Rack_Utils.h"

namespace
{
const juce::String snapshotExtension (MixerServer::kSessionFileExtension);
} // namespace

CMxSaveAsSnapshot::CMxSaveAsSnapshot()
    : CMxPostCommand ("saveAsSnapshot")
{
}

void CMxSaveAsSnapshot::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
    {
        object->setProperty ("snapshotName", "<snapshot>");
        object->setProperty ("isNew", "[true|false]");
    }
}

int CMxSaveAsSnapshot::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    const auto name = command["snapshotName"].toString();
    const bool isNew = command["isNew"];
    juce::String folderName, fileName;

    const auto refuse = [&name] (const juce::String& reason)
    {
        CMxFailureLog::Report ("Unable to save snapshot \"" + name + "\": " + reason);
        return kMxErrCommand;
    };

    if (! Rack_Utils::SplitFolderAndName (name, folderName, fileName) || ! Paths::isPlainName (folderName)
        || ! Paths::isPlainName (fileName))
        return refuse ("a snapshot name is a folder and a file name, \"folder/name\"");

    auto* manager = ApplicationServices::get().getSessionFileManager();
    auto* root = dynamic_cast<CMxRoot*> (MixerServer::GetRoot());

    if (manager == nullptr || root == nullptr)
        return refuse ("no session is running");

    const auto snapshots = Rack_Utils::GetSnapshotsFolder (false);

    if (const auto made = CommandFileMoves::MakeFolder (snapshots); made.failed())
        return refuse (made.getErrorMessage());

    const auto folder = snapshots.getChildFile (folderName);

    if (const auto made = CommandFileMoves::MakeFolder (folder); made.failed())
        return refuse (made.getErrorMessage());

    const auto target = folder.getChildFile (fileName + snapshotExtension);

    // A folder of the snapshot's file name is no snapshot to replace.
    if (target.isDirectory())
        return refuse (target.getFullPathName() + " is a folder");

    if (isNew)
    {
        MixerSessionControl::get().NewSession (-1, ~uint64_t { 0 });
        manager->ClearSessionFile();
    }

    const auto previousFile = manager->GetSessionFile();
    const bool previousDirty = root->GetBoolValue (kPropDirty);

    // The session is written beside the old snapshot; only once it is complete does the old content go to the
    // Trash and the new file take the snapshot's name, in one rename: the name never holds a partial or no file.
    // The manager reports why a write fails.
    const auto written = CommandFileMoves::NewUnfinishedSave (folder, snapshotExtension);

    if (! manager->SaveSessionToFile (written))
    {
        written.deleteFile();
        return kMxErrCommand;
    }

    // A snapshot whose name differs only in letter case is the one the user agreed to overwrite: its content
    // goes to the Trash too, and the file itself once the new one holds the name typed.
    const auto replaced = CommandFileMoves::CaseVariantsOf (target);
    auto swapped = CommandFileMoves::TrashContentOf (target);

    if (swapped.wasOk())
        swapped = CommandFileMoves::TrashContentOf (replaced);

    if (swapped.wasOk())
        swapped = CommandFileMoves::Replace (written, target);

    if (swapped.failed())
    {
        written.deleteFile();
        manager->SetSessionFile (previousFile);
        (void) root->SetBoolValue (kPropDirty, previousDirty, 0);
        return refuse (swapped.getErrorMessage());
    }

    for (const auto& file : replaced)
    {
        file.deleteFile();

        if (root->GetStringValue (kPropPrimedSnapshot) == folderName + "/" + file.getFileNameWithoutExtension())
            root->SetPrimedSnapshot (name, true);
    }

    manager->SetSessionFile (target);

    // The live session is now this snapshot's file, so it is the current snapshot; the clients hear of it, as
    // one saved under another name would otherwise stay current for them while a rack shows the new one.
    root->SetSnapshot (name, ! isNew);

    return kMxSuccess;
}
