#pragma once

#include "model/CMxPostCommand.h"

/** The posted command "saveAsSnapshot" {"snapshotName": "folder/file", "isNew"}: saves the live session as a
    snapshot, making the snapshots folder and the snapshot folder when missing.

    With "isNew" the session is first replaced by a new default session (no longer tied to a file), and the
    snapshot becomes the current snapshot. The session is written beside the old snapshot, which then goes to the
    Trash, and takes its name; so does one whose name differs only in letter case. The snapshot file becomes the current session file and the session is clean. 0 when
    the snapshot was written; -4 for a value that is no object, a name that is not two plain names joined by "/",
    no session file manager, folders that cannot be made, or a write, Trash or rename that failed (the old snapshot
    then stays where it was, and the modified state is put back).

    The document is made on the message thread and written by the file writer (FileWriteQueue); a network peer's
    post is answered once the file is in place or the write failed, other callers wait for it.
*/
class CMxSaveAsSnapshot : public CMxPostCommand
{
public:
    CMxSaveAsSnapshot();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;
};
