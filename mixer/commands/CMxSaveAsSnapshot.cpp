#include "mixer/commands/CMxSaveAsSnapshot.h"

#include "mixer/objects/CMxRoot.h"
#include "mixer/commands/CommandFileMoves.h"
#include "mixer/objects/MixerSessionControl.h"
#include "model/ApplicationServices.h"
#include "model/CMxFileMgr.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "platform/paths/Paths.h"
#include "platform/paths/Rack_Utils.h"
#include "platform/trash/Trash.h"

namespace
{
const juce::String snapshotExtension (MixerServer::kSessionFileExtension);

// An existing folder, made with its parents when missing; an invalid File when it cannot be made.
juce::File makeFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        folder.createDirectory();

    return folder.isDirectory() ? folder : juce::File();
}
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

    if (! Rack_Utils::SplitFolderAndName (name, folderName, fileName) || ! Paths::isPlainName (folderName)
        || ! Paths::isPlainName (fileName))
        return kMxErrCommand;

    auto* manager = ApplicationServices::get().getSessionFileManager();
    auto* root = dynamic_cast<CMxRoot*> (MixerServer::GetRoot());

    if (manager == nullptr || root == nullptr || makeFolder (Rack_Utils::GetSnapshotsFolder (true)) == juce::File())
        return kMxErrCommand;

    const auto folder = makeFolder (Rack_Utils::GetSnapshotsFolder (false).getChildFile (folderName));
    const auto target = folder.getChildFile (fileName + snapshotExtension);

    // A folder of the snapshot's file name is no snapshot to replace.
    if (folder == juce::File() || target.isDirectory())
        return kMxErrCommand;

    if (isNew)
    {
        MixerSessionControl::get().NewSession (-1, ~uint64_t { 0 });
        manager->ClearSessionFile();
    }

    const auto previousFile = manager->GetSessionFile();
    const bool previousDirty = root->GetBoolValue (kPropDirty);

    // The session is written beside the old snapshot; only once it is complete does the old content go to the
    // Trash and the new file take the snapshot's name, in one rename: the name never holds a partial or no file.
    const auto written = CommandFileMoves::NewAsideItem (folder, snapshotExtension);

    if (! manager->SaveSessionToFile (written))
    {
        written.deleteFile();
        return kMxErrCommand;
    }

    // A snapshot whose name differs only in letter case is the one the user agreed to overwrite: its content
    // goes to the Trash too, and the file itself once the new one holds the name typed.
    const auto replaced = CommandFileMoves::CaseVariantsOf (target);

    if (! CommandFileMoves::TrashContentOf (target) || ! CommandFileMoves::TrashContentOf (replaced)
        || ! CommandFileMoves::Replace (written, target))
    {
        written.deleteFile();
        manager->SetSessionFile (previousFile);
        (void) root->SetBoolValue (kPropDirty, previousDirty, 0);
        return kMxErrCommand;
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
