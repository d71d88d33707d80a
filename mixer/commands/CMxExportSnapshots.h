#pragma once

#include "mixer/commands/CMxPortSnapshots.h"

/** The posted command "exportSnapshots" {"volume", "folder"}: copies every snapshot folder into the set of that
    name on the volume, replacing an earlier set of the same name (which goes to the Trash). 0 when the set holds
    the copy; -4 for a value that is no object, an empty or bad volume or set name, no snapshots folder, an export
    folder that cannot be made, or a copy or Trash move that failed (the earlier set then stays). */
class CMxExportSnapshots : public CMxPortSnapshots
{
public:
    CMxExportSnapshots();

    int execute (const juce::var& command) override;
};
