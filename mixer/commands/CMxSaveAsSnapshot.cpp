#include "mixer/commands/CMxSaveAsSnapshot.h"

#include "mixer/objects/CMxRoot.h"
#include "mixer/commands/CommandFileMoves.h"
#include "mixer/objects/MixerSessionControl.h"
#include "model/ApplicationServices.h"
#include "model/CMxFailureLog.h"
#include "model/CMxFileMgr.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "model/PostedCommandAnswer.h"
#include "platform/files/FileSaves.h"
#include "platform/files/FileWriteQueue.h"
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
    const auto isNewFlag = ReadFlag (command, "isNew");
    juce::String folderName, fileName;

    if (! isNewFlag)
        return kMxErrCommand;

    const bool isNew = *isNewFlag;

    const auto refuse = [&name] (const juce::String& reason)
    {
        CMxFailureLog::Report ("Unable to save snapshot \"" + name + "\": " + reason);
        return kMxErrCommand;
    };

    if (! Rack_Utils::SplitFolderAndName (name, folderName, fileName) || ! Paths::isPlainName (folderName)
        || ! Paths::isPlainName (fileName))
        return refuse (Paths::whyNotPlain (name, "a snapshot name is a folder and a file name, \"folder/name\""));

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

    // The document is made here, where the model lives; the disk work runs on the writer thread.
    const auto data = manager->CreateSessionFileData();

    if (data.isEmpty())
        return kMxErrCommand;

    // The session is clean as saved; a change made while the file is written makes it modified again.
    const bool previousDirty = root->GetBoolValue (kPropDirty);
    (void) root->SetBoolValue (kPropDirty, false, 0);

    const auto sessionFileBefore = manager->GetSessionFile();
    const auto replaced = std::make_shared<juce::Array<juce::File>>();

    // The session is written beside the old snapshot (through a link, beside the file it leads to, which keeps
    // being the snapshot), with its permissions; only once it is complete does the old content go to the Trash and
    // the new file take its place, in one rename: the name never holds a partial or no file.
    const auto work = [target, data, replaced]
    {
        juce::File destination;

        if (const auto found = FileSaves::findDestination (target, destination); found.failed())
            return found;

        const auto written = CommandFileMoves::NewUnfinishedSave (destination.getParentDirectory(), snapshotExtension);

        // The hidden file is the program's own business: a failure names the snapshot the user asked for.
        if (const auto saved = FileSaves::writeNewFile (written, data.getData(), data.getSize(), destination);
            saved.failed())
            return juce::Result::fail (
                "cannot save " + target.getFullPathName() + ": "
                + saved.getErrorMessage().fromFirstOccurrenceOf (written.getFullPathName() + ": ", false, false));

        // A snapshot whose name differs only in letter case is the one the user agreed to overwrite: its content
        // goes to the Trash too, and the file itself once the new one holds the name typed.
        *replaced = CommandFileMoves::CaseVariantsOf (target);
        auto swapped = CommandFileMoves::TrashContentOf (destination);

        if (swapped.wasOk())
            swapped = CommandFileMoves::TrashContentOf (*replaced);

        if (swapped.wasOk())
            if (const auto put = CommandFileMoves::Replace (written, destination); put.failed())
                swapped = juce::Result::fail ("cannot put the saved " + target.getFullPathName() + " in place: "
                                              + put.getErrorMessage().fromLastOccurrenceOf (": ", false, false));

        if (swapped.failed())
        {
            written.deleteFile();
            return swapped;
        }

        for (const auto& file : *replaced)
            file.deleteFile();

        return juce::Result::ok();
    };

    const auto finish =
        [name, folderName, target, isNew, previousDirty, sessionFileBefore, replaced] (const juce::Result& done)
    {
        auto* sessions = ApplicationServices::get().getSessionFileManager();
        auto* live = dynamic_cast<CMxRoot*> (MixerServer::GetRoot());

        if (done.failed())
        {
            CMxFailureLog::Report ("Unable to save snapshot \"" + name + "\": " + done.getErrorMessage());

            if (live != nullptr && previousDirty)
                (void) live->SetBoolValue (kPropDirty, true, 0);

            return (int) kMxErrCommand;
        }

        // The file is in place. Unless another session was opened meanwhile, the live session is now this
        // snapshot's file and so the current snapshot; the clients hear of it, as one saved under another name
        // would otherwise stay current for them while a rack shows the new one.
        if (sessions == nullptr || live == nullptr || sessions->GetSessionFile() != sessionFileBefore)
            return (int) kMxSuccess;

        for (const auto& file : *replaced)
            if (live->GetStringValue (kPropPrimedSnapshot) == folderName + "/" + file.getFileNameWithoutExtension())
                live->SetPrimedSnapshot (name, true);

        sessions->SetSessionFile (target);
        live->SetSnapshot (name, ! isNew);
        return (int) kMxSuccess;
    };

    if (auto answer = PostedCommandAnswer::Defer())
    {
        FileWriteQueue::get().add (target, work,
                                   [finish, answer] (const juce::Result& done) { answer (finish (done)); });
        return kMxSuccess;
    }

    return finish (FileWriteQueue::get().runNow (work));
}
