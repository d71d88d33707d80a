/*
 * Copies snapshot folders so that each one appears whole or not at all. CopyFolders fills a hidden
 * folder through copyFolder and copyFile, then renames it into place; ReplaceWithCopy does this
 * inside a second hidden folder that takes over the target's name in one step. The MoveJournal
 * passed along is their shared state. They stop at the first failure without cleaning up, so a
 * caller has to end with Finish, which commits or rolls back.
 */
#include "mixer/commands/CMxPortSnapshots.h"

#include "mixer/commands/CommandFileMoves.h"
#include "mixer/objects/SnapshotVolumes.h"
#include "model/CMxFailureLog.h"
#include "model/CMxTypes.h"
#include "platform/files/RegularFileReader.h"
#include "platform/paths/Rack_Utils.h"

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// How deep a copied set may nest folders; sets hold snapshot folders of snapshot files.
constexpr int mostCopiedDepth = 8;

juce::Result copyFile (const juce::File& from, const juce::File& to)
{
    const auto read = RegularFileReader::read (from, RegularFileReader::limitOf (RegularFileReader::Kind::session));

    if (! read.wasRead())
        return juce::Result::fail (read.problem);

    // The stream would write at the end of an existing file, so this relies on the destination
    // being new.
    juce::FileOutputStream out (to);

    if (out.failedToOpen())
        return juce::Result::fail ("cannot write " + to.getFullPathName() + ": " + out.getStatus().getErrorMessage());

    out.write (read.bytes.getData(), read.bytes.getSize());
    out.flush();

    // The stream keeps the first failure in its status, so one check after the flush covers both
    // the write and the flush.
    if (out.getStatus().failed())
        return juce::Result::fail ("cannot write " + to.getFullPathName() + ": " + out.getStatus().getErrorMessage());

    return juce::Result::ok();
}

// Copies a folder with its files and subfolders. Links are left out, so a set cannot pull in other folders; a FIFO,
// device or the like fails the copy with a reason that names it, as only regular files are read.
juce::Result copyFolder (const juce::File& from, const juce::File& to, int depth)
{
    // The snapshot folder itself is depth 0, so a folder eight levels below it is still copied and
    // one nine levels below fails the copy.
    if (depth > mostCopiedDepth)
        return juce::Result::fail (from.getFullPathName() + " nests folders too deeply");

    if (const auto made = to.createDirectory(); made.failed() || ! to.isDirectory())
        return juce::Result::fail ("cannot make the folder " + to.getFullPathName() + ": " + made.getErrorMessage());

    std::error_code error;

    // If the folder cannot be opened, the iterator is at its end from the start: the loop is
    // skipped and error is reported after it.
    for (const auto& entry : fs::directory_iterator (from.getFullPathName().toStdString(), error))
    {
        const auto item = juce::File (juce::String::fromUTF8 (entry.path().c_str()));
        // Asks about the entry itself rather than what it points to; following links here would
        // make a link to a folder look like a folder and copy its content.
        const auto status = entry.symlink_status (error);
        auto copied = juce::Result::ok();

        if (fs::is_directory (status))
            copied = copyFolder (item, to.getChildFile (item.getFileName()), depth + 1);
        else if (! fs::is_symlink (status))
            copied = copyFile (item, to.getChildFile (item.getFileName()));

        if (copied.failed())
            return copied;
    }

    if (error)
        return juce::Result::fail ("cannot read the folder " + from.getFullPathName() + ": "
                                   + juce::String (error.message()));

    return juce::Result::ok();
}
} // namespace

CMxPortSnapshots::CMxPortSnapshots (const juce::String& commandName)
    : CMxPostCommand (commandName)
{
}

void CMxPortSnapshots::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
    {
        object->setProperty ("volume", "<volume>");
        object->setProperty ("folder", "<folder>");
    }
}

//==============================================================================
juce::Result CMxPortSnapshots::CopyFolders (const juce::File& source, const juce::File& target, bool append,
                                            MoveJournal& journal)
{
    juce::Array<int> taken;

    for (const auto& folder : SnapshotVolumes::FoldersIn (target))
        if (juce::String number, title; Rack_Utils::SplitNumberedName (folder.getFileName(), number, title, false))
            taken.add (number.getIntValue());

    for (const auto& folder : SnapshotVolumes::FoldersIn (source))
    {
        auto name = folder.getFileName();

        if (append)
        {
            // The number is added to taken at once so that the next folder gets another one. In a
            // target without numbered folders the first takes 0, and the second is then chosen
            // with 0 in use.
            const int number = Rack_Utils::NextNumber (taken);
            taken.add (number);
            name = RenumberName (name, number);
        }

        const auto destination = target.getChildFile (name);

        // The existing folder wins: nothing is merged into it, and with append the number just
        // chosen stays used up.
        if (CommandFileMoves::ItemExists (destination))
            continue;

        // Each folder is copied in full under a hidden name and only then takes its name: a folder is in place
        // whole or not at all.
        const auto copy = MoveJournal::newHiddenItem (target);
        // The journal learns of the hidden folder before anything is written there, so a roll-back
        // can also remove a half-filled copy.
        auto copied = journal.filling (copy);

        if (copied.wasOk())
            copied = copyFolder (folder, copy, 0);

        if (copied.wasOk())
            copied = journal.rename (copy, destination);

        // Folders already renamed into place stay there until the caller rolls the journal back.
        if (copied.failed())
            return copied;
    }

    return juce::Result::ok();
}

int CMxPortSnapshots::NextFolderNumber (const juce::StringArray& folderNames)
{
    juce::Array<int> taken;

    // Names that do not split into a number and a title do not count.
    for (const auto& name : folderNames)
        if (juce::String number, title; Rack_Utils::SplitNumberedName (name, number, title, false))
            taken.add (number.getIntValue());

    return Rack_Utils::NextNumber (taken);
}

juce::String CMxPortSnapshots::RenumberName (const juce::String& name, int number)
{
    // The split fills title before the conditional reads it; when the split fails, the whole name
    // is used, so no part of it is lost.
    juce::String numberText, title;
    return Rack_Utils::FormatNumberedName (
        number, Rack_Utils::SplitNumberedName (name, numberText, title, false) ? title : name);
}

//==============================================================================
juce::File CMxPortSnapshots::ReadSetFolder (const juce::var& command)
{
    const auto volume = command["volume"].toString();
    const auto set = command["folder"].toString();

    // A missing property reads as an empty string, so absent and empty parameters are turned down
    // alike.
    if (volume.isEmpty() || set.isEmpty())
        return {};

    return Rack_Utils::GetExportFolder (volume, set);
}

juce::Result CMxPortSnapshots::ReplaceWithCopy (const juce::File& source, const juce::File& target,
                                                MoveJournal& journal)
{
    // The copy is built in target's own parent, so taking target's name is a rename within one
    // folder and not a second copy.
    const auto parent = target.getParentDirectory();
    auto done = CommandFileMoves::MakeFolder (parent);
    const auto copy = MoveJournal::newHiddenItem (parent);

    if (done.wasOk())
        done = journal.filling (copy);

    // Made even when source has no folders, in which case target ends up as an empty folder.
    if (done.wasOk() && ! copy.createDirectory())
        done = juce::Result::fail ("cannot make the folder " + copy.getFullPathName());

    if (done.wasOk())
        done = CopyFolders (source, copy, false, journal);

    // The old folder waits under a hidden name and goes to the Trash, recorded where it was, once the copy holds
    // its name.
    if (done.wasOk() && CommandFileMoves::ItemExists (target))
        done = journal.putAside (target);

    // Comes last because target's name has to be free; if it fails, the roll-back in Finish gives
    // the old folder its name again.
    if (done.wasOk())
        done = journal.rename (copy, target);

    return done;
}

int CMxPortSnapshots::Finish (MoveJournal& journal, const juce::Result& done)
{
    // A failed commit lands in result just like a failed copy, so both reach the same roll-back
    // below.
    const auto result = done.wasOk() ? journal.commit() : done;

    if (result.wasOk())
        return kMxSuccess;

    journal.rollBack();
    // Any command name other than "exportSnapshots" is reported as an import.
    CMxFailureLog::Report ("Unable to " + juce::String (GetName() == "exportSnapshots" ? "export" : "import")
                           + " snapshots: " + result.getErrorMessage());
    return kMxErrCommand;
}
