/*
 * Renames a snapshot or a whole snapshot folder in steps that can be undone. execute clears the
 * history and opens a journal; an item bound for an existing place then waits under a hidden name
 * while its new number or name is made free. Disk changes go through the journal, which Refuse
 * rolls back and Finish commits. Renames and replacements are also noted in the history, which is
 * replayed after the commit so that the current and primed names and the session's file follow.
 * The helpers rely on execute having set up both.
 */
#include "mixer/commands/CMxMoveSnapshot.h"

#include "mixer/objects/CMxRoot.h"
#include "mixer/commands/CommandFileMoves.h"
#include "model/CMxFailureLog.h"
#include "model/ApplicationServices.h"
#include "model/CMxFileMgr.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "platform/paths/Paths.h"
#include "platform/paths/Rack_Utils.h"
#include "platform/files/MoveJournal.h"

#include <optional>

namespace
{
const juce::String snapshotFileExtension (MixerServer::kSessionFileExtension);

// The (file) name of a list key: the part after "folder/" of a snapshot name, or the whole folder name.
juce::String namePart (const juce::String& key)
{
    // A key without "/" comes back whole: "Live/Intro" gives "Intro", "Live" gives "Live".
    return key.fromLastOccurrenceOf ("/", false, false);
}

// A list key with a new (file) name, keeping its "folder/".
juce::String withNamePart (const juce::String& key, const juce::String& name)
{
    // The slash is kept with the folder part: "Live/Intro" with the name "Outro" gives
    // "Live/Outro".
    return key.containsChar ('/') ? key.upToLastOccurrenceOf ("/", true, false) + name : name;
}

// Why a move between the names is refused: a name of either that would be hidden, else the rule.
juce::String whyNotPlain (const juce::String& origName, const juce::String& newName, const juce::String& rule)
{
    return Paths::whyNotPlain (newName, Paths::whyNotPlain (origName, rule));
}

bool splitPlainSnapshotName (const juce::String& name, juce::String& folder, juce::String& file)
{
    // The split has to come first, as it fills the two parts that the plain-name checks read.
    return Rack_Utils::SplitFolderAndName (name, folder, file) && Paths::isPlainName (folder)
           && Paths::isPlainName (file);
}

// The number of a numbered (file) name; none for a name without one.
std::optional<int> numberOf (const juce::String& name)
{
    // Two results without a value compare equal, so a rename between two unnumbered names counts
    // as keeping the number and takes the branch that replaces nothing.
    juce::String numberText, title;

    if (! Rack_Utils::SplitNumberedName (name, numberText, title, false))
        return std::nullopt;

    return numberText.getIntValue();
}
} // namespace

CMxMoveSnapshot::CMxMoveSnapshot()
    : CMxPostCommand ("moveSnapshot")
{
}

void CMxMoveSnapshot::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
    {
        object->setProperty ("origName", "[folder/]<preset>");
        object->setProperty ("newName", "[folder/]<preset>");
        object->setProperty ("shuffle", "[true/false]");
    }
}

int CMxMoveSnapshot::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    CommandFileMoves::WaitForSaves();

    const auto origName = command["origName"].toString();
    const auto newName = command["newName"].toString();

    if (origName.isEmpty() || newName.isEmpty() || origName == newName)
        return Refuse (origName, newName, "the names must differ and neither be empty");

    const auto shuffleFlag = ReadFlag (command, "shuffle");

    if (! shuffleFlag)
        return kMxErrCommand;

    const bool shuffle = *shuffleFlag;
    // Entries of an earlier run would make Follow replay renames that have nothing to do with this
    // one.
    history.clear();
    journal = std::make_unique<MoveJournal>();

    juce::String folder, file;
    // The original name alone picks the branch, and each branch then checks the form of the new
    // name: "Live/Intro" cannot be moved to a bare "Outro".
    const auto result = Rack_Utils::SplitFolderAndName (origName, folder, file)
                            ? renameSnapshot (origName, newName, shuffle)
                            : renameFolder (origName, newName, shuffle);
    // Dropped after success and failure alike, so a later run that is refused in its first checks
    // has no old journal to roll back.
    journal.reset();
    return result;
}

int CMxMoveSnapshot::Refuse (const juce::String& origName, const juce::String& newName, const juce::String& reason)
{
    // There is no journal yet when execute refuses the names themselves. In later refusals the
    // steps taken so far are undone, and the history is not replayed, so no current or primed name
    // changes.
    if (journal != nullptr)
        journal->rollBack();

    CMxFailureLog::Report ("Unable to move snapshot \"" + origName + "\" to \"" + newName + "\": " + reason);
    return kMxErrCommand;
}

int CMxMoveSnapshot::Finish()
{
    // The commit comes before the names are carried along: if it fails, the current and primed
    // names and the session's file are left alone.
    if (const auto committed = journal->commit(); committed.failed())
    {
        CMxFailureLog::Report (committed.getErrorMessage());
        return kMxErrCommand;
    }

    CarryNamesAlong();
    return kMxSuccess;
}

//==============================================================================
int CMxMoveSnapshot::renameSnapshot (const juce::String& origName, const juce::String& newName, bool shuffle)
{
    const auto snapshots = Rack_Utils::GetSnapshotsFolder (false);
    juce::String origFolder, origFile, folderName, fileName;

    if (! splitPlainSnapshotName (origName, origFolder, origFile)
        || ! splitPlainSnapshotName (newName, folderName, fileName))
        return Refuse (origName, newName,
                       whyNotPlain (origName, newName, "a snapshot name is a folder and a file name, \"folder/name\""));

    // The extension is appended to the text, not swapped in, so a dot in a name stays part of it:
    // "Live/v1.2" keeps its ".2".
    const auto source = snapshots.getChildFile (origName + snapshotFileExtension);
    const auto target = snapshots.getChildFile (newName + snapshotFileExtension);
    const auto targetFolder = target.getParentDirectory();

    if (! snapshots.isDirectory() || ! source.existsAsFile())
        return Refuse (origName, newName, Paths::whyNoFile (source));

    // Into a folder that does not exist yet: nothing to renumber there.
    if (! targetFolder.isDirectory())
    {
        // Recorded before it is made, so the journal already knows the folder if making it or the
        // rename after it fails.
        if (const auto recorded = journal->madeFolder (targetFolder); recorded.failed())
            return Refuse (origName, newName, recorded.getErrorMessage());

        if (const auto made = targetFolder.createDirectory(); made.failed())
            return Refuse (origName, newName,
                           "cannot make the folder " + targetFolder.getFullPathName() + ": " + made.getErrorMessage());

        if (const auto moved = journal->rename (source, target); moved.failed())
            return Refuse (origName, newName, moved.getErrorMessage());

        history.emplace_back (source, target);
        return Finish();
    }

    // The snapshot waits beside the snapshots folder, so its number counts as free while the others move.
    const auto aside = MoveJournal::newHiddenItem (snapshots.getParentDirectory(), snapshotFileExtension);

    if (const auto moved = journal->rename (source, aside); moved.failed())
        return Refuse (origName, newName, moved.getErrorMessage());

    history.emplace_back (source, aside);
    // Listed only after the snapshot has gone aside, so it is never found as an occupant of its
    // own old number.
    auto list = ListSnapshots (folderName);
    // A rename keeps the snapshot's folder and number: it takes no other snapshot's place, it only needs its name.
    auto done = folderName == origFolder && numberOf (fileName) == numberOf (origFile)
                    ? CheckNameIsFree (target)
                    : MakeRoomFor (list, target, shuffle, snapshotFileExtension);

    if (done.wasOk())
        done = journal->rename (aside, target);

    // Refuse also undoes the rename to the hidden name, so after a failed step the snapshot goes
    // back to where it was along with the ones shifted for it.
    if (done.failed())
        return Refuse (origName, newName, done.getErrorMessage());

    history.emplace_back (aside, target);
    return Finish();
}

// Takes the same course as renameSnapshot, one level up. The empty extension given to MakeRoomFor
// marks the items as folders.
int CMxMoveSnapshot::renameFolder (const juce::String& origName, const juce::String& newName, bool shuffle)
{
    const auto snapshots = Rack_Utils::GetSnapshotsFolder (false);

    if (! Paths::isPlainName (origName) || ! Paths::isPlainName (newName))
        return Refuse (origName, newName, whyNotPlain (origName, newName, "a folder name is one plain name"));

    const auto source = snapshots.getChildFile (origName);
    const auto target = snapshots.getChildFile (newName);

    if (! snapshots.isDirectory() || ! source.isDirectory())
        return Refuse (origName, newName, source.getFullPathName() + " is no folder");

    const auto aside = MoveJournal::newHiddenItem (snapshots.getParentDirectory());

    if (const auto moved = journal->rename (source, aside); moved.failed())
        return Refuse (origName, newName, moved.getErrorMessage());

    // One entry is enough for all snapshots inside, because Follow also rewrites the paths of
    // items below a renamed folder.
    history.emplace_back (source, aside);
    auto list = ListFolders();
    // A rename keeps the folder's number: it takes no other folder's place, it only needs its name.
    auto done =
        numberOf (newName) == numberOf (origName) ? CheckNameIsFree (target) : MakeRoomFor (list, target, shuffle, {});

    if (done.wasOk())
        done = journal->rename (aside, target);

    if (done.failed())
        return Refuse (origName, newName, done.getErrorMessage());

    history.emplace_back (aside, target);
    return Finish();
}

//==============================================================================
juce::File CMxMoveSnapshot::Follow (juce::File item) const
{
    // Replayed in the order the renames happened, each pair working on the result of the one
    // before. After a shift up noted as 2 to 3, then 1 to 2, the item that was 1 ends as 2; in
    // reverse order it would wrongly run on to 3.
    for (const auto& [from, to] : history)
    {
        // An empty File means the item was replaced; no later rename can bring it back.
        if (item == juce::File())
            break;

        if (item == from)
            item = to;
        else if (item.isAChildOf (from))
            item = to == juce::File() ? juce::File() : to.getChildFile (item.getRelativePathFrom (from));
    }

    return item;
}

void CMxMoveSnapshot::CarryNamesAlong()
{
    const auto snapshots = Rack_Utils::GetSnapshotsFolder (false);

    // A snapshot that was renamed keeps being current or primed under its new name; one sent to the Trash is
    // neither any longer.
    if (auto* root = dynamic_cast<CMxRoot*> (MixerServer::GetRoot()))
    {
        for (const int propertyId : { kPropSnapshot, kPropPrimedSnapshot })
        {
            const auto name = root->GetStringValue (propertyId);

            // A name that is no plain relative path cannot be turned into a file below the
            // snapshots folder, so it is left as it is.
            if (! Paths::isPlainRelativePath (name))
                continue;

            const auto file = snapshots.getChildFile (name + snapshotFileExtension);
            const auto now = Follow (file);

            // An unmoved file leaves its property alone, without setting the same name again.
            if (now == file)
                continue;

            // The way back from file to name: the path below the snapshots folder without the
            // extension, or an empty name for a snapshot that was replaced.
            const auto newName =
                now == juce::File()
                    ? juce::String()
                    : now.getRelativePathFrom (snapshots).dropLastCharacters (snapshotFileExtension.length());

            if (propertyId == kPropSnapshot)
                root->SetSnapshot (newName, true);
            else
                root->SetPrimedSnapshot (newName, true);
        }
    }

    // The live session's file moves with it, so a save, and the copy kept for the next start, name the new file.
    if (auto* manager = ApplicationServices::get().getSessionFileManager())
        if (const auto file = manager->GetSessionFile(); file != juce::File())
            if (const auto now = Follow (file); now != file)
                manager->SetSessionFile (now);
}

//==============================================================================
CMxMoveSnapshot::ItemList CMxMoveSnapshot::ListSnapshots (const juce::String& folderName)
{
    // Keys have the "folder/name" form of a snapshot name and values are the files; Renumber keeps
    // both up to date as items move.
    ItemList list;
    const auto folder = Rack_Utils::GetSnapshotsFolder (false).getChildFile (folderName);

    // Subfolders are not searched. Hidden files and files with another extension are left out, so
    // they hold no number and are never renumbered.
    for (const auto& file : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*"))
        if (file.getFileExtension() == snapshotFileExtension)
            list[folderName + "/" + file.getFileNameWithoutExtension()] = file;

    return list;
}

CMxMoveSnapshot::ItemList CMxMoveSnapshot::ListFolders()
{
    ItemList list;

    for (const auto& folder : Rack_Utils::GetSnapshotsFolder (false).findChildFiles (
             juce::File::findDirectories | juce::File::ignoreHiddenFiles, false, "*"))
        list[folder.getFileName()] = folder;

    return list;
}

// Returns keys rather than one item because several items may share a number. A name without a
// number matches none.
juce::StringArray CMxMoveSnapshot::FindByNumber (const ItemList& list, int number)
{
    juce::StringArray found;

    for (const auto& [key, file] : list)
        if (numberOf (namePart (key)) == number)
            found.add (key);

    return found;
}

//==============================================================================
juce::Result CMxMoveSnapshot::CheckNameIsFree (const juce::File& target)
{
    // The renamed item waits aside, so whatever holds the name, in any letter case, is another item.
    auto taken = CommandFileMoves::CaseVariantsOf (target);

    // The exact name is tested on its own and put first, so the message names it ahead of a
    // variant in other letters.
    if (CommandFileMoves::ItemExists (target))
        taken.insert (0, target);

    if (taken.isEmpty())
        return juce::Result::ok();

    return juce::Result::fail (taken.getFirst().getFullPathName() + " already exists, and a rename replaces nothing");
}

// Frees the target's number first and its name second; a failure at any point is passed up, and
// the caller's Refuse rolls back what was already moved. The list is changed along with the disk,
// because the searches by number read the list and not the folder.
juce::Result CMxMoveSnapshot::MakeRoomFor (ItemList& list, const juce::File& target, bool shuffle,
                                           const juce::String& extension)
{
    // A folder name is used whole, since cutting at a dot would turn "v1.2" into "v1".
    const auto name = extension.isEmpty() ? target.getFileName() : target.getFileNameWithoutExtension();

    // A name without a number has no place in the order, so only the checks on the name itself
    // apply. A number nobody holds moves nothing either.
    if (const auto number = numberOf (name))
    {
        if (const auto occupants = FindByNumber (list, *number); ! occupants.isEmpty())
        {
            if (shuffle)
            {
                // Down is preferred, as it fills the gap a moved item left. With 1, 2 and 3,
                // moving 1 to 3 leaves 2 and 3, which become 1 and 2. Moving 3 to 1 leaves 1 and
                // 2, which cannot go down and become 2 and 3.
                const auto made = CanShiftDown (list, *number) ? ShiftDown (list, *number, extension)
                                                               : ShiftUp (list, *number, extension);

                if (made.failed())
                    return made;
            }
            else
            {
                if (const auto replaced = PutAside (list[occupants[0]]); replaced.failed())
                    return replaced;

                list.erase (occupants[0]);
            }
        }
    }

    // Whatever still holds the name, in any letter case, is replaced: it goes to the Trash rather than being
    // overwritten.
    for (const auto& variant : CommandFileMoves::CaseVariantsOf (target))
        if (const auto replaced = PutAside (variant); replaced.failed())
            return replaced;

    // The exact name is handled last and apart from its variants; with nothing there, the room is
    // already made.
    return CommandFileMoves::ItemExists (target) ? PutAside (target) : juce::Result::ok();
}

juce::Result CMxMoveSnapshot::PutAside (const juce::File& item)
{
    // Replaced items wait under a hidden name and go to the Trash, recorded where they were, once the move is done.
    if (const auto aside = journal->putAside (item); aside.failed())
        return aside;

    // The empty target is the mark by which Follow tells that the item, and anything inside it, is
    // gone. It is noted only once the journal has taken the item.
    history.emplace_back (item, juce::File());
    return juce::Result::ok();
}

// Walks down from the number to the first gap. With 2 and 3 held, 3 finds 1 free and gives true;
// with 1 and 2 held, 2 reaches 0 and gives false. ShiftDown has no such limit of its own, so this
// must be asked first.
bool CMxMoveSnapshot::CanShiftDown (const ItemList& list, int number)
{
    // Nothing is renumbered to 000: a run that reaches 001 cannot move down.
    for (;; --number)
    {
        if (number <= 0)
            return false;

        if (FindByNumber (list, number).isEmpty())
            return true;
    }
}

// Every item of a number moves, so that items sharing it keep sharing it and the number is free afterwards.
juce::Result CMxMoveSnapshot::ShiftDown (ItemList& list, int number, const juce::String& extension)
{
    // Taken before the recursion, which touches lower numbers only, so these keys are still in the
    // list afterwards.
    const auto occupants = FindByNumber (list, number);

    if (occupants.isEmpty())
        return juce::Result::ok();

    // The run below moves first, so each item finds the number under it free. For 2 and 3 the
    // calls go 3, 2, 1 and stop at the empty 1; then 2 becomes 1 and 3 becomes 2.
    if (const auto below = ShiftDown (list, number - 1, extension); below.failed())
        return below;

    for (const auto& occupant : occupants)
        if (const auto moved = Renumber (list, occupant, number - 1, extension); moved.failed())
            return moved;

    return juce::Result::ok();
}

// Mirror of ShiftDown that moves the top of the run first and stops at the first gap: with 4, 5
// and 7 held, freeing 4 turns 5 into 6 and 4 into 5, while 7 stays.
juce::Result CMxMoveSnapshot::ShiftUp (ItemList& list, int number, const juce::String& extension)
{
    const auto occupants = FindByNumber (list, number);

    if (occupants.isEmpty())
        return juce::Result::ok();

    if (const auto above = ShiftUp (list, number + 1, extension); above.failed())
        return above;

    for (const auto& occupant : occupants)
        if (const auto moved = Renumber (list, occupant, number + 1, extension); moved.failed())
            return moved;

    return juce::Result::ok();
}

juce::Result CMxMoveSnapshot::Renumber (ItemList& list, const juce::String& key, int number,
                                        const juce::String& extension)
{
    juce::String numberText, title;
    // The result needs no test: the keys come from FindByNumber, which returns only names that
    // this same split accepts.
    Rack_Utils::SplitNumberedName (namePart (key), numberText, title, false);

    const auto newName = Rack_Utils::FormatNumberedName (number, title);
    // A copy, not a reference, because the list entry is erased below while the file is still
    // needed.
    const auto from = list[key];
    const auto to = from.getSiblingFile (newName + extension);

    // A failed rename returns before the history and the list change, so both keep describing what
    // is on the disk.
    if (const auto renamed = journal->rename (from, to); renamed.failed())
        return renamed;

    history.emplace_back (from, to);
    list.erase (key);
    // Entered under its new key, so a later search by number finds the item where it is now.
    list[withNamePart (key, newName)] = to;
    return juce::Result::ok();
}
