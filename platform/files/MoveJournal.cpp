/*
 * Makes a file command undoable by writing its list of steps to a JSON record before the renames
 * are made. rename and putAside add a step, save the whole list through record and only then touch
 * the item; commit sends the items put aside to the Trash, and rollBack walks the list backwards.
 * finishLeftovers applies the same undo and trashAside to the records it finds on disk, so it has
 * to run before a journal is in use, whose record it would take for a leftover. A step counter
 * shared by all journals lets tests stop them at a chosen point.
 */
#include "MoveJournal.h"

#include "platform/files/ErrnoText.h"
#include "platform/files/FileSaves.h"
#include "platform/files/RegularFileReader.h"
#include "platform/log/ProgramLog.h"
#include "platform/paths/Paths.h"
#include "platform/text/BoundedDocument.h"
#include "platform/trash/Trash.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Looks at the last part of the path only. undo and trashAside ask this before they delete or
// trash, so a record cannot make them do so to an item with an ordinary name.
bool isHidden (const juce::File& item)
{
    return item.getFileName().startsWith (MoveJournal::hiddenPrefix);
}

// The kill that tests choose: steps left before it, negative for none.
int stepsBeforeDeath = -1;
// Stays set until dieAfterStepsForTests is called again; meanwhile rollBack and commit leave the
// disk as it is.
bool died = false;

juce::Result deadResult()
{
    return juce::Result::fail ("the program was killed");
}

// Only picks a free name. The file itself appears with the first record call, so a journal without
// steps leaves nothing on disk.
juce::File newRecordFile()
{
    const auto folder = Paths::getUnfinishedMovesFolder();

    for (;;)
    {
        const auto file =
            folder.getChildFile (juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".json");

        if (! MoveJournal::itemExists (file))
            return file;
    }
}
} // namespace

//==============================================================================
void MoveJournal::dieAfterStepsForTests (int count)
{
    stepsBeforeDeath = count;
    died = false;
}

bool MoveJournal::diedForTests()
{
    return died;
}

// Asked before each piece of disk work. With a count of 1, rename writes its record (1 becomes 0)
// and then stops before the rename itself; the count stays at 0, so later steps are refused too.
bool MoveJournal::stepOnDisk()
{
    if (stepsBeforeDeath < 0)
        return true;

    if (stepsBeforeDeath == 0)
    {
        died = true;
        return false;
    }

    --stepsBeforeDeath;
    return true;
}

//==============================================================================
MoveJournal::MoveJournal()
    : file (newRecordFile())
{
}

MoveJournal::~MoveJournal()
{
    if (! ended)
        rollBack();
}

bool MoveJournal::itemExists (const juce::File& item)
{
    // lstat looks at a link itself and not at its target, so a dangling link still counts as
    // holding its name.
    struct stat info
    {
    };
    return item.getFullPathName().isNotEmpty() && ::lstat (item.getFullPathName().toRawUTF8(), &info) == 0;
}

juce::File MoveJournal::newHiddenItem (const juce::File& folder, const juce::String& extension)
{
    for (;;)
    {
        const auto item = folder.getChildFile (
            hiddenPrefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + extension);

        if (! itemExists (item))
            return item;
    }
}

juce::Result MoveJournal::renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto failed = [&] (const juce::String& reason)
    {
        return juce::Result::fail ("cannot rename " + from.getFullPathName() + " to " + to.getFullPathName() + ": "
                                   + reason);
    };

    if (from.getFullPathName().isEmpty() || to.getFullPathName().isEmpty())
        return failed ("no name given");

    // getFullPathName returns a reference to the string inside the File, so these pointers stay
    // valid as long as from and to do.
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* target = to.getFullPathName().toRawUTF8();

    if (::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return juce::Result::ok();

    // File systems without the flag: the check and the rename are two steps there.
    if (errno != EINVAL && errno != ENOSYS)
        return failed (errno == EEXIST ? juce::String ("something has that name") : errnoText (errno));

    // std::rename would silently replace a file at the target, so the name has to be checked first
    // here.
    if (itemExists (to))
        return failed ("something has that name");

    return std::rename (source, target) == 0 ? juce::Result::ok() : failed (errnoText (errno));
}

//==============================================================================
juce::var MoveJournal::toVar (const std::vector<Step>& steps, bool committed)
{
    // The property names are the ones finishLeftovers reads back; a change has to be made in both
    // places. Each var takes ownership of the object made for it.
    juce::Array<juce::var> list;

    for (const auto& step : steps)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("kind", step.kind);
        object->setProperty ("from", step.from.getFullPathName());
        object->setProperty ("to", step.to.getFullPathName());
        list.add (juce::var (object));
    }

    auto* object = new juce::DynamicObject();
    object->setProperty ("steps", list);
    object->setProperty ("committed", committed);
    return juce::var (object);
}

// Writes the complete list each time, not just the newest step: after three steps the file holds
// all three. Since the file is replaced in one step, a kill during the write leaves the previous
// list readable.
juce::Result MoveJournal::record()
{
    if (! file.getParentDirectory().isDirectory() && ! file.getParentDirectory().createDirectory())
        return juce::Result::fail ("cannot record the move in " + file.getParentDirectory().getFullPathName());

    if (! stepOnDisk())
        return deadResult();

    const auto text = juce::JSON::toString (toVar (steps, false), true);
    const auto written = FileSaves::replaceWithData (file, text.toRawUTF8(), text.getNumBytesAsUTF8());

    if (written.failed())
        return juce::Result::fail ("cannot record the move: " + written.getErrorMessage());

    recorded = true;
    return juce::Result::ok();
}

juce::Result MoveJournal::rename (const juce::File& from, const juce::File& to)
{
    // Both checks come before the step is kept, because undo judges only by which names exist: a
    // missing source and an existing target look to it like a rename that was made, and it would
    // move a stranger's item.
    if (! itemExists (from))
        return juce::Result::fail ("cannot rename " + from.getFullPathName() + ": it does not exist");

    if (itemExists (to))
        return juce::Result::fail ("cannot rename " + from.getFullPathName() + " to " + to.getFullPathName()
                                   + ": something has that name");

    steps.push_back ({ "rename", from, to });

    if (const auto recordedStep = record(); recordedStep.failed())
    {
        // The rename was never tried, so a later roll-back must not know of it.
        steps.pop_back();
        return recordedStep;
    }

    // The step stays listed even if the rename fails; undo then finds the item under its old name
    // and moves nothing.
    return stepOnDisk() ? renameWithoutReplacing (from, to) : deadResult();
}

// Called once the folder exists. The step is kept even when the record cannot be written, so a
// roll-back in this run still removes the folder. Both paths are filled in because finishLeftovers
// checks both.
juce::Result MoveJournal::madeFolder (const juce::File& folder)
{
    steps.push_back ({ "made", folder, folder });
    return record();
}

// Has to be called before the item is created: a kill during a copy then leaves a partial item
// that the record already names.
juce::Result MoveJournal::filling (const juce::File& item)
{
    jassert (isHidden (item));
    steps.push_back ({ "filling", item, item });
    return record();
}

juce::Result MoveJournal::putAside (const juce::File& item)
{
    // The hidden name lies in the item's own folder, so putting it aside is a rename within one
    // directory and copies no data.
    const auto aside = newHiddenItem (item.getParentDirectory());
    steps.push_back ({ "aside", item, aside });

    if (const auto recordedStep = record(); recordedStep.failed())
    {
        steps.pop_back();
        return recordedStep;
    }

    return stepOnDisk() ? renameWithoutReplacing (item, aside) : deadResult();
}

//==============================================================================
bool MoveJournal::undo (const Step& step)
{
    if (step.kind == "rename" || step.kind == "aside")
    {
        // A target without the hidden prefix is not one putAside made. It is left alone and counts
        // as done, so the record is not kept for it.
        if (step.kind == "aside" && ! isHidden (step.to))
            return true;

        // Moves the item back only when the new name alone exists. If the old name exists, the
        // rename was never made or is already undone, which makes it harmless to run the same
        // record again at a later start.
        if (itemExists (step.to) && ! itemExists (step.from))
            return renameWithoutReplacing (step.to, step.from).wasOk();

        // Neither there: the folder of both is on a volume that is not mounted now.
        return itemExists (step.from) || step.from.getParentDirectory().isDirectory();
    }

    // rmdir removes only an empty folder, so one that has since received other items stays, and
    // the step still counts as done.
    if (step.kind == "made")
    {
        ::rmdir (step.from.getFullPathName().toRawUTF8());
        return true;
    }

    // The argument false keeps the deletion from following symbolic links: a link inside the item
    // is removed, its target is not.
    if (step.kind == "filling" && isHidden (step.from) && itemExists (step.from))
        return step.from.deleteRecursively (false);

    return true;
}

// An item that is no longer there counts as success. If a kill came after the first of two items
// was trashed, the next start passes over the first and trashes the second.
juce::Result MoveJournal::trashAside (const Step& step)
{
    if (step.kind != "aside" || ! isHidden (step.to) || ! itemExists (step.to))
        return juce::Result::ok();

    return Trash::moveToTrash (step.to, step.from);
}

void MoveJournal::rollBack()
{
    // Set first, so that the destructor does not roll back a second time.
    ended = true;

    if (died)
        return;

    // Backwards, because later steps may have taken names that earlier ones freed. After a to b
    // and then c to a, undoing c frees a, and b can go back to it; in forward order b would find a
    // taken and stay. It also empties a made folder before its rmdir.
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        undo (*it);

    steps.clear();

    // Removed after the undoing, so that a kill part-way through leaves the record for the next
    // start.
    if (recorded)
        file.deleteFile();
}

juce::Result MoveJournal::commit()
{
    if (died)
    {
        ended = true;
        return deadResult();
    }

    // Without items put aside, nothing is left to do on disk but to remove the record; until that
    // is gone, a kill still gets the renames undone at the next start.
    const bool anyAside =
        std::any_of (steps.begin(), steps.end(), [] (const Step& step) { return step.kind == "aside"; });

    if (anyAside)
    {
        // Committed before the first item goes, so a start after a kill finishes the rest.
        auto text = juce::JSON::toString (toVar (steps, true), true);

        // These early returns leave ended unset; the destructor then calls rollBack, which sees
        // died and changes nothing.
        if (! stepOnDisk())
            return deadResult();

        FileSaves::replaceWithData (file, text.toRawUTF8(), text.getNumBytesAsUTF8());

        for (const auto& step : steps)
        {
            if (! stepOnDisk())
                return deadResult();

            if (const auto trashed = trashAside (step); trashed.failed())
            {
                // Everything goes back but what the Trash took already.
                text = juce::JSON::toString (toVar (steps, false), true);
                // The record has to read as uncommitted before the undoing starts, or a start
                // after a kill would go on trashing the items that are being put back.
                FileSaves::replaceWithData (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
                rollBack();
                return trashed;
            }
        }
    }

    if (! stepOnDisk())
        return deadResult();

    ended = true;
    steps.clear();

    if (recorded)
        file.deleteFile();

    return juce::Result::ok();
}

//==============================================================================
void MoveJournal::setAside (const juce::File& record, const juce::String& reason)
{
    // The added suffix takes the record out of the "*.json" search, so later starts do not pick it
    // up again.
    auto aside = record.getSiblingFile (record.getFileName() + ".refused");

    if (itemExists (aside))
        aside = aside.getNonexistentSibling();

    const auto moved = renameWithoutReplacing (record, aside);
    ProgramLog::error ("ERROR: the record of an unfinished file command, " + record.getFullPathName() + ", " + reason
                       + "; nothing of it is carried out"
                       + (moved.wasOk() ? ", and it is kept as " + aside.getFullPathName()
                                        : ", and it is left where it is: " + moved.getErrorMessage()));
}

void MoveJournal::finishLeftovers()
{
    const auto folder = Paths::getUnfinishedMovesFolder();

    if (! folder.isDirectory())
        return;

    // Hidden files there are records whose writing a kill cut short; the record they were to replace is whole.
    for (const auto& partial : folder.findChildFiles (juce::File::findFiles, false, ".*"))
        partial.deleteFile();

    auto records = folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false, "*.json");
    records.sort();

    for (const auto& record : records)
    {
        const auto read = RegularFileReader::read (record, RegularFileReader::Kind::settings);
        const auto content = read.wasRead() ? BoundedDocument::parseJson (read.text()) : juce::var();
        // A file that was refused, text that is not JSON and a document without a list of steps
        // all end up as a null list here.
        const auto* list = content["steps"].getArray();

        if (list == nullptr)
        {
            std::cerr << "ERROR: the record of an unfinished file command, " << record.getFullPathName()
                      << ", does not read; it is left as it is" << std::endl;
            continue;
        }

        // The whole list is checked before any step is carried out: a third step that leads
        // outside stops the first two as well.
        std::vector<Step> steps;
        juce::String outside;

        for (const auto& entry : *list)
        {
            const auto from = entry["from"].toString(), to = entry["to"].toString();

            // The program's commands move only items of its own folders: a record that names any other place is
            // none of theirs, and nothing of it is carried out.
            for (const auto& path : { from, to })
                if (outside.isEmpty() && ! Paths::isInsideProgramFolders (path))
                    outside = path;

            if (outside.isEmpty())
                steps.push_back ({ entry["kind"].toString(), juce::File (from), juce::File (to) });
        }

        if (outside.isNotEmpty())
        {
            setAside (record, "names " + outside + ", which lies outside the program's folders");
            continue;
        }

        bool done = true;
        // A record without this property reads as false and is rolled back.
        const bool committed = content["committed"];

        if (committed)
        {
            for (const auto& step : steps)
                if (const auto trashed = trashAside (step); trashed.failed())
                    std::cerr << "ERROR: " << trashed.getErrorMessage() << std::endl;
        }
        else
        {
            // undo stands on the left of && so that it runs for every step, even after one has
            // failed.
            for (auto it = steps.rbegin(); it != steps.rend(); ++it)
                done = undo (*it) && done;
        }

        std::cout << "***** A file command cut short was " << (committed ? "finished" : "undone") << " ("
                  << (int) steps.size() << " steps)" << (done ? "" : "; kept for a later start") << std::endl;

        // A kept record is tried again in full at the next start; steps already undone then change
        // nothing.
        if (done)
            record.deleteFile();
    }
}
