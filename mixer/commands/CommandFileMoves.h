#pragma once

#include <juce_core/juce_core.h>

/** The file steps the posted preset and snapshot commands share, which never replace an item by accident. Renames
    that must survive a kill go through a MoveJournal. */
class CommandFileMoves
{
public:
    /** A new hidden name in a folder that names no existing item, for a save being written beside its target. */
    static juce::File NewUnfinishedSave (const juce::File& folder, const juce::String& extension);

    /** Sends the content of a file to the Trash under the file's own name while the file itself stays in place
        (Trash::linkIntoTrash). A later Replace then puts new content at the name in one step, so the name never
        goes missing. Ok when the file is missing or its content is in the Trash. */
    static juce::Result TrashContentOf (const juce::File& file);

    /** TrashContentOf for each of the files. */
    static juce::Result TrashContentOf (const juce::Array<juce::File>& files);

    /** Renames a file over another in one step (the target's old content goes away with the rename). Fails,
        changing nothing, when the source is missing or the rename fails; the error says why. */
    static juce::Result Replace (const juce::File& from, const juce::File& to);

    /** Removes what snapshot saves cut short by a kill left in the snapshot folders (the folder and each set folder
        in it): hidden snapshot files that were being written, once every visible snapshot of their folder reads as
        a complete document (a folder with one that does not keeps them, with an "ERROR:" line), and hidden folders
        that only hold second links of the visible snapshots beside them (left by earlier versions). Other hidden
        items stay. Snapshots are read only in a folder that holds such files. */
    static void RemoveUnfinishedSaves (const juce::File& snapshotsFolder);

    /** The other items in an item's folder whose names differ from its name in letter case only (never the
        exception). Names are told apart by case on disk but not by the people who type them, so such an item is
        the one a command asked to replace, or to overwrite, means. */
    static juce::Array<juce::File> CaseVariantsOf (const juce::File& item, const juce::File& exception = {});

    /** An existing folder, made with its parents when missing; the error says why it cannot be made. */
    static juce::Result MakeFolder (const juce::File& folder);

    /** Waits until the saves still being written on the writer thread are in place, so a command that renames,
        moves, copies or deletes snapshots sees them. */
    static void WaitForSaves();

    /** True when anything is at the path, a link whose target is gone included. */
    static bool ItemExists (const juce::File& item);
};
