#pragma once

#include "mixer/commands/CMxPortSnapshots.h"

/** The posted command "importSnapshots" {"volume", "folder", "append"}: copies the snapshot folders of a set on a
    volume into the snapshots folder. Without "append" they replace all local snapshots (the old snapshots folder
    goes to the Trash, and the current and primed snapshots are none: a mix that came from one of them is held by
    no file until it is saved again); with it they are added under the next free folder numbers. 0 when the copy
    is in place;
    -4 for a value that is no object, an empty or bad volume or set name, a missing set, or a copy or Trash move
    that failed (the local snapshots then stay as they were). */
class CMxImportSnapshots : public CMxPortSnapshots
{
public:
    CMxImportSnapshots();

    int execute (const juce::var& command) override;
};
