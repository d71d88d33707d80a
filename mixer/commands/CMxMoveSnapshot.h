#pragma once

#include "model/CMxPostCommand.h"

#include "platform/files/MoveJournal.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

/** The posted command "moveSnapshot" {"origName", "newName", "shuffle"}: renames a snapshot ("folder/file") or a
    snapshot folder, also renumbering its neighbours.

    A rename, an item that keeps its folder and its number (or stays unnumbered), acts on that item alone: other
    items of the same number keep theirs, and a name another item holds (in any letter case) refuses the rename.
    Otherwise, when the new name is numbered and its number is taken in the target folder, the first occupant goes
    to the Trash, or with "shuffle" every item of the run of numbers ending at it moves down by one (when that run
    stops above 000) or else every item of the run starting at it moves up by one, so items that share a number
    keep sharing it. An item that still holds the new name goes to the Trash. The moved item waits beside the
    snapshots folder (on its file system) while the others are renumbered, and replaced items wait under hidden
    names until the move is done. Every step goes through a MoveJournal: if a step fails, every step is undone and
    each item has its old name again; if the program dies, the next start does the same. The current and the
    primed snapshot (kPropSnapshot and kPropPrimedSnapshot, notified) and the live session's file follow every
    snapshot and folder the run renamed, into new folders too, so a later save or start names the new file; a
    name whose snapshot went to the Trash is cleared. 0 on success; -4 for a value that is no object, equal, empty
    or bad names, a missing snapshots folder or source, a rename onto a name another item holds, or a move that
    failed and was undone (each with its reason reported, CMxFailureLog).
*/
class CMxMoveSnapshot : public CMxPostCommand
{
public:
    /** Items of one level by name: "folder/file" snapshot names or folder names, each with its full path. */
    using ItemList = std::map<juce::String, juce::File>;

    CMxMoveSnapshot();

    void usage (juce::var& description) override;
    int execute (const juce::var& command) override;

    /** The snapshots of one folder, by snapshot name ("folder/file" without the extension). */
    static ItemList ListSnapshots (const juce::String& folderName);

    /** The snapshot folders, by folder name. */
    static ItemList ListFolders();

    /** The items whose (file) names are numbered with that value, in list order. */
    static juce::StringArray FindByNumber (const ItemList& list, int number);

private:
    /** Moves the snapshot origName to newName (both "folder/file"), within the run's journal. */
    int renameSnapshot (const juce::String& origName, const juce::String& newName, bool shuffle);
    /** Moves the snapshot folder origName to newName, within the run's journal. */
    int renameFolder (const juce::String& origName, const juce::String& newName, bool shuffle);
    /** True when the run of numbers ending at number can move down by one without reaching 000. */
    static bool CanShiftDown (const ItemList& list, int number);
    juce::Result ShiftDown (ItemList& list, int number, const juce::String& extension);
    juce::Result ShiftUp (ItemList& list, int number, const juce::String& extension);
    juce::Result Renumber (ItemList& list, const juce::String& key, int number, const juce::String& extension);
    juce::Result MakeRoomFor (ItemList& list, const juce::File& target, bool shuffle, const juce::String& extension);
    /** Checks that nothing but the renamed item holds the name a rename gives it. */
    static juce::Result CheckNameIsFree (const juce::File& target);
    juce::Result PutAside (const juce::File& item);
    /** Undoes the run's steps, reports why it failed and answers the command's failure. */
    int Refuse (const juce::String& origName, const juce::String& newName, const juce::String& reason);
    /** Commits the run's journal and carries the names along. */
    int Finish();
    /** Where an item is after the run's steps so far; juce::File() once it went to the Trash. */
    juce::File Follow (juce::File item) const;
    /** Renames the current and primed snapshots, and the live session's file, that the run moved. */
    void CarryNamesAlong();

    // The record of one run, through which every step goes.
    std::unique_ptr<MoveJournal> journal;
    // Every step of one run in order: renames, and items sent to the Trash (with no new place).
    std::vector<std::pair<juce::File, juce::File>> history;
};
