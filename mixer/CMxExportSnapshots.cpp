/*
 * Copies the snapshots folder over the set folder that the command names. A missing object, set
 * folder or snapshots folder ends the command before ReplaceWithCopy runs.
 */
#include "mixer/CMxExportSnapshots.h"

#include "mixer/Rack_Utils.h"
#include "model/CMxTypes.h"

CMxExportSnapshots::CMxExportSnapshots()
    : CMxPortSnapshots ("exportSnapshots")
{
}

int CMxExportSnapshots::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    const auto set = ReadSetFolder (command);
    const auto snapshots = Rack_Utils::GetSnapshotsFolder (false);

    if (set == juce::File() || ! snapshots.isDirectory())
        return kMxErrCommand;

    return ReplaceWithCopy (snapshots, set) ? kMxSuccess : kMxErrCommand;
}
