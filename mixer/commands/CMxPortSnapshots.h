#pragma once

#include "model/CMxPostCommand.h"

/** What snapshot export and import share: the parameters {"volume", "folder"} naming a set on a volume and the
    copy of snapshot folders.

    A set is a folder in the export folder of a volume (Rack_Utils::GetExportFolder) holding copies of snapshot
    folders. A folder that is replaced is first copied in full beside it, then the old one goes to the Trash and
    the copy takes its place, so a failed copy leaves the old folder as it was.
*/
class CMxPortSnapshots : public CMxPostCommand
{
public:
    /** A handler registered under the given command word. */
    explicit CMxPortSnapshots (const juce::String& commandName);

    /** Describes "volume" and "folder". */
    void usage (juce::var& description) override;

    /** Copies every folder directly in source (in name order; files at that level and links are left out) into
        target with all its content. With append each folder is given the next free folder number of target in
        turn. A folder whose name target already holds is skipped. On a failure the folders copied so far are
        removed again and the result is false. */
    static bool CopyFolders (const juce::File& source, const juce::File& target, bool append);

    /** Creates the folder and every missing folder above it; true when it exists afterwards. */
    static bool CreateFolderPath (const juce::File& folder);

    /** One more than the highest number among the numbered names; 0 when none is numbered. */
    static int NextFolderNumber (const juce::StringArray& folderNames);

    /** The name given the number: its title (the whole name when it is not numbered) formatted with the number. */
    static juce::String RenumberName (const juce::String& name, int number);

protected:
    /** The set folder named by "volume" and "folder"; an invalid File when either is empty or names no set place
        on a listed volume. */
    static juce::File ReadSetFolder (const juce::var& command);

    /** Replaces target by a fresh copy of source's folders (see CopyFolders); true when done. Target's parent is
        created when missing; an existing target goes to the Trash. */
    static bool ReplaceWithCopy (const juce::File& source, const juce::File& target);
};
