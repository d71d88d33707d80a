#pragma once

#include <juce_core/juce_core.h>

/** The file moves of the posted preset and snapshot commands, which never replace an item by accident. */
class CommandFileMoves
{
public:
    /** Renames a file or folder. Fails, changing nothing, when the source is missing, the target already exists
        or the rename fails (as it does across file systems: the commands keep their moves on one). */
    static bool Rename (const juce::File& from, const juce::File& to);

    /** A new hidden name in a folder that names no existing item, for an item put aside during a command. */
    static juce::File NewAsideItem (const juce::File& folder, const juce::String& extension);

    /** Sends the content of a file to the Trash under the file's own name while the file itself stays in place:
        the Trash takes a second link to it, made in a hidden folder beside it. A later Replace then puts new
        content at the name in one step, so the name never goes missing. True when the file is missing or its
        content is in the Trash. */
    static bool TrashContentOf (const juce::File& file);

    /** Renames a file over another in one step (the target's old content goes away with the rename). Fails,
        changing nothing, when the source is missing or the rename fails. */
    static bool Replace (const juce::File& from, const juce::File& to);

    /** Removes what snapshot saves cut short by a kill left in the snapshot folders (the folder and each set folder
        in it): hidden snapshot files that were being written, once every visible snapshot of their folder reads as
        a complete document (a folder with one that does not keeps them, with an "ERROR:" line), and hidden folders
        that only hold second links of the visible snapshots beside them. Other hidden items stay. */
    static void RemoveUnfinishedSaves (const juce::File& snapshotsFolder);

    /** The other items in an item's folder whose names differ from its name in letter case only (never the
        exception). Names are told apart by case on disk but not by the people who type them, so such an item is
        the one a command asked to replace, or to overwrite, means. */
    static juce::Array<juce::File> CaseVariantsOf (const juce::File& item, const juce::File& exception = {});

    /** TrashContentOf for each of the files; true when all their content is in the Trash. */
    static bool TrashContentOf (const juce::Array<juce::File>& files);

    /** True when anything is at the path, a link whose target is gone included. */
    static bool ItemExists (const juce::File& item);
};
