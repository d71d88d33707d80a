#include "mixer/commands/CMxExportSnapshots.h"

#include "model/CMxTypes.h"
#include "platform/paths/Rack_Utils.h"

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
