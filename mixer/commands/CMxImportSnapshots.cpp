#include "mixer/commands/CMxImportSnapshots.h"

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

    const auto set = ReadSetFolder (command);
    const bool append = command["append"];

    if (set == juce::File() || ! set.isDirectory())
        return kMxErrCommand;

    const auto snapshots = Rack_Utils::GetSnapshotsFolder (false);

    if (! append)
        return ReplaceWithCopy (set, snapshots) ? kMxSuccess : kMxErrCommand;

    if (! CreateFolderPath (snapshots))
        return kMxErrCommand;

    return CopyFolders (set, snapshots, true) ? kMxSuccess : kMxErrCommand;
}
