#include "mixer/commands/CMxImportSnapshots.h"

#include "mixer/commands/CommandFileMoves.h"
#include "mixer/objects/CMxRoot.h"

#include "model/ApplicationServices.h"
#include "model/CMxFileMgr.h"
#include "model/CMxTypes.h"
#include "model/MixerServerTree.h"
#include "platform/paths/Rack_Utils.h"

namespace
{
/** After the snapshots were replaced: every snapshot that was there went to the Trash, also where the set brought
    a file of the same name. The current and primed names no longer name the snapshots they meant, and a mix read
    from one of them is held by no file now: the next save asks where to write instead of making the old snapshot
    again beside the imported ones. */
void forgetReplacedSnapshots (const juce::File& snapshots)
{
    auto* root = dynamic_cast<CMxRoot*> (MixerServer::GetRoot());

    if (root != nullptr)
    {
        juce::String folder, name;

        // A desk's cue is no file, and stays current.
        if (Rack_Utils::SplitFolderAndName (root->GetStringValue (kPropSnapshot), folder, name))
            root->SetSnapshot ({}, true);

        if (root->GetStringValue (kPropPrimedSnapshot).isNotEmpty())
            root->SetPrimedSnapshot ({}, true);
    }

    auto* manager = ApplicationServices::get().getSessionFileManager();

    if (manager != nullptr && manager->GetSessionFile().isAChildOf (snapshots))
    {
        manager->ClearSessionFile();

        if (root != nullptr)
            (void) root->SetBoolValue (kPropDirty, true, 0);
    }
}
} // namespace

CMxImportSnapshots::CMxImportSnapshots()
    : CMxPortSnapshots ("importSnapshots")
{
}

int CMxImportSnapshots::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    CommandFileMoves::WaitForSaves();

    const auto set = ReadSetFolder (command);
    const auto appendFlag = ReadFlag (command, "append");

    if (! appendFlag)
        return kMxErrCommand;

    const bool append = *appendFlag;
    MoveJournal journal;

    if (set == juce::File() || ! set.isDirectory())
        return Finish (journal, juce::Result::fail ("\"" + command["folder"].toString() + "\" on \""
                                                    + command["volume"].toString() + "\" is no set"));

    const auto snapshots = Rack_Utils::GetSnapshotsFolder (false);

    if (! append)
    {
        const bool replacing = CommandFileMoves::ItemExists (snapshots);
        const auto result = Finish (journal, ReplaceWithCopy (set, snapshots, journal));

        if (result == kMxSuccess && replacing)
            forgetReplacedSnapshots (snapshots);

        return result;
    }

    auto done = CommandFileMoves::MakeFolder (snapshots);

    if (done.wasOk())
        done = CopyFolders (set, snapshots, true, journal);

    return Finish (journal, done);
}
