#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "deleteSnapshot" {"snapshotName"}: moves a snapshot ("folder/file") or a whole snapshot
    folder to the Trash, then clears the current and the primed snapshot names whose files are gone (notified).
    When the session's file went with it, the session is tied to no file any more and is marked modified.
    0 when the item went to the Trash; -4 for a value that is no object, a bad name, a missing snapshots folder or
    item, or a failed move to the Trash. */
class CMxDeleteSnapshot : public CMxPostCommand
{
public:
    CMxDeleteSnapshot();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;

    /** Moves the snapshot file of a "folder/file" name to the Trash; 0 or -4. */
    static int DeleteSnapshotFile (const juce::String& snapshotName);

    /** Moves the snapshot folder of a folder name, with everything in it, to the Trash; 0 or -4. */
    static int DeleteSnapshotFolder (const juce::String& folderName);
};
