#pragma once

#include "model/CMxPostCommand.h"
#include "platform/files/MoveJournal.h"

/** What snapshot export and import share: the parameters {"volume", "folder"} naming a set on a volume and the
    copy of snapshot folders.

    A set is a folder in the export folder of a volume (Rack_Utils::GetExportFolder) holding copies of snapshot
    folders. Every copy is made under a hidden name and takes its place in one rename, through a MoveJournal: a
    folder that is replaced waits under a hidden name until the copy holds its name and then goes to the Trash,
    recorded where it was. A failed copy, or a program killed during one, leaves every folder as it was. Only
    regular files are copied, each up to the size of a session.
*/
class CMxPortSnapshots : public CMxPostCommand
{
public:
    /** A handler registered under the given command word. */
    explicit CMxPortSnapshots (const juce::String& commandName);

    /** Describes "volume" and "folder". */
    void usage (juce::var& description) override;

    /** Copies every folder directly in source (in name order; files at that level and links are left out) into
        target with all its content, each under a hidden name first (recorded in the journal) and then renamed into
        place. With append each folder is given the next free folder number of target in turn. A folder whose name
        target already holds is skipped. The error says why a copy failed; the journal's roll-back removes what was
        copied. */
    static juce::Result CopyFolders (const juce::File& source, const juce::File& target, bool append,
                                     MoveJournal& journal);

    /** The number a folder appended after the numbered names takes (Rack_Utils::NextNumber); 0 when none is
        numbered. */
    static int NextFolderNumber (const juce::StringArray& folderNames);

    /** The name given the number: its title (the whole name when it is not numbered) formatted with the number. */
    static juce::String RenumberName (const juce::String& name, int number);

protected:
    /** The set folder named by "volume" and "folder"; an invalid File when either is empty or names no set place
        on a listed volume. */
    static juce::File ReadSetFolder (const juce::var& command);

    /** Replaces target by a fresh copy of source's folders (see CopyFolders), within the journal. Target's parent
        is created when missing; an existing target is put aside for the Trash. */
    static juce::Result ReplaceWithCopy (const juce::File& source, const juce::File& target, MoveJournal& journal);

    /** Commits the journal when done is ok and answers 0; otherwise (or when the commit fails) rolls it back,
        reports why and answers the command's failure. */
    int Finish (MoveJournal& journal, const juce::Result& done);
};
