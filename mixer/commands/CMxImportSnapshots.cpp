#include "mixer/commands/CMxImportSnapshots.h"

#include "mixer/commands/CommandFileMoves.h"

#include "model/CMxTypes.h"
#include "platform/paths/Rack_Utils.h"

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
        return Finish (journal, ReplaceWithCopy (set, snapshots, journal));

    auto done = CommandFileMoves::MakeFolder (snapshots);

    if (done.wasOk())
        done = CopyFolders (set, snapshots, true, journal);

    return Finish (journal, done);
}
