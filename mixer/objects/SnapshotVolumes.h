#pragma once

#include <juce_core/juce_core.h>

/** The volumes that snapshot sets are exported to, as the root describes them to remote clients, and the
    snapshot folders of a folder, which the set commands copy.

    A set is a folder in the export folder of a volume (Rack_Utils::GetExportFolder) holding copies of snapshot
    folders.
*/
class SnapshotVolumes
{
public:
    /** The real folders directly in a folder (no links, and no hidden ones: copies and moves in progress), sorted
        by name. */
    static juce::Array<juce::File> FoldersIn (const juce::File& folder);

    /** The "volumes" list of the snapshot description: per volume {"volume", "user", "removable", "locked"}, then
        per set on it {"volume", "folder", "user", "removable", "locked"}; "locked" tells whether the volume's
        export folder can be written. */
    static juce::Array<juce::var> Describe();
};
