/*
 * Checks the command and both folders, then lets ReplaceWithCopy do the copying; each way out
 * after the journal exists goes through Finish, with the journal and the outcome.
 */
#include "mixer/commands/CMxExportSnapshots.h"

#include "mixer/commands/CommandFileMoves.h"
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

    // Comes before either folder is looked at, so the copy does not start ahead of this wait.
    CommandFileMoves::WaitForSaves();

    const auto set = ReadSetFolder (command);
    const auto snapshots = Rack_Utils::GetSnapshotsFolder (false);
    MoveJournal journal;

    // An empty File is how ReadSetFolder's result shows that the two names gave no place.
    if (set == juce::File())
        return Finish (journal, juce::Result::fail ("\"" + command["folder"].toString() + "\" on \""
                                                    + command["volume"].toString() + "\" names no set place"));

    if (! snapshots.isDirectory())
        return Finish (journal, juce::Result::fail ("there are no snapshots to export"));

    return Finish (journal, ReplaceWithCopy (snapshots, set, journal));
}
