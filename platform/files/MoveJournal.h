#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

/** The record of one file command in progress (a rename, a move, a shuffle, an import or export), kept on disk
    while the command runs so that the user's items are found again whatever moment the program dies.

    Each step is written to the record before it is made. A command that ends well commits: its renames stand, and
    the items it replaced go to the Trash, recorded at the place the user knew them. A command that fails rolls
    back: its renames are undone in reverse order and what it made is removed. At the next start,
    finishLeftovers does the same for every record a killed program left: a committed one is finished, any other
    rolled back. So every item is under its old or its new name, never under an internal one.

    Only hidden items whose names start with hiddenPrefix are ever removed or sent to the Trash from a record, and
    renames are only undone onto free names, so a damaged or foreign record cannot harm other files. The records
    live in Paths::getUnfinishedMovesFolder(). Message thread only.
*/
class MoveJournal
{
public:
    /** The start of the names of the items the commands put aside while they run. */
    static constexpr const char* hiddenPrefix = ".korvala-moving-";

    MoveJournal();

    /** A journal that was neither committed nor rolled back rolls back. */
    ~MoveJournal();

    /** Renames an item to a name nothing holds (atomically where the file system can, RENAME_NOREPLACE). Recorded
        first; fails, changing nothing, when the record cannot be written, the source is missing or the target
        exists. The error names both and the reason. */
    juce::Result rename (const juce::File& from, const juce::File& to);

    /** Records a folder the command made; a roll-back removes it when it is empty. */
    juce::Result madeFolder (const juce::File& folder);

    /** Records a hidden item (named with hiddenPrefix) that the command is about to fill, such as a copy; a
        roll-back removes it with everything in it. */
    juce::Result filling (const juce::File& item);

    /** Puts an item aside: renames it to a new hidden name in its folder and sends it to the Trash at commit,
        recorded at its own place. A roll-back puts it back. */
    juce::Result putAside (const juce::File& item);

    /** Ends the command: its renames stand and what it put aside goes to the Trash. When the Trash refuses an item,
        the command rolls back instead (items already in the Trash stay there) and the result says why. */
    juce::Result commit();

    /** Undoes every step in reverse order. */
    void rollBack();

    /** A new hidden name in a folder that names no existing item. */
    static juce::File newHiddenItem (const juce::File& folder, const juce::String& extension = {});

    /** Renames without replacing anything: RENAME_NOREPLACE where the file system has it, else a rename after
        checking that nothing holds the new name. */
    static juce::Result renameWithoutReplacing (const juce::File& from, const juce::File& to);

    /** True when anything is at the path, a link whose target is gone included. */
    static bool itemExists (const juce::File& item);

    /** At start: finishes every committed record left by a killed program and rolls back every other, printing
        one line per record. A record whose items lie on a volume that is not there is kept for a later start. A
        record with a step whose paths leave the program's folders (Paths::isInsideProgramFolders) is carried out
        in no part: it is renamed to "<name>.refused", and an ERROR line names it and the path. */
    static void finishLeftovers();

private:
    struct Step
    {
        juce::String kind; ///< "rename", "made", "filling" or "aside"
        juce::File from, to;
    };

    juce::Result record();
    static void setAside (const juce::File& record, const juce::String& reason);
    /** False once the program is to be taken as killed (dieAfterStepsForTests); counts one step otherwise. */
    static bool stepOnDisk();
    static bool undo (const Step& step);
    static juce::Result trashAside (const Step& step);
    static juce::var toVar (const std::vector<Step>& steps, bool committed);

    const juce::File file;
    std::vector<Step> steps;
    bool recorded = false, ended = false;

    JUCE_DECLARE_NON_COPYABLE (MoveJournal)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** A kill at a chosen moment: after count more steps on disk (record writes, renames, Trash moves) every
        journal stops, as the program would at a kill: later steps are skipped, and nothing is rolled back or
        committed. A negative count lets every step run again. */
    static void dieAfterStepsForTests (int count);
    /** True once a journal stopped at the moment dieAfterStepsForTests chose. */
    static bool diedForTests();
};
