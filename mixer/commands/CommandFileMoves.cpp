/*
 * Gives the snapshot and preset commands their shared file steps: choosing a hidden name for a new
 * save, linking old content into the Trash, renaming the new file over the old and finding names
 * that differ in letter case. A save calls them in that order of name, Trash, rename, so the old
 * file stays in place until the rename. RemoveUnfinishedSaves clears the hidden files of saves
 * that never reached the rename, recognising them by the prefix NewUnfinishedSave gives them.
 */
#include "mixer/commands/CommandFileMoves.h"

#include "platform/files/FileWriteQueue.h"
#include "platform/files/MoveJournal.h"
#include "platform/files/RegularFileReader.h"
#include "platform/text/BoundedDocument.h"
#include "platform/trash/Trash.h"
#include "platform/log/ProgramLog.h"

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace
{
const char* const unfinishedPrefix = ".korvala-aside-";

// Two paths are the same file when device and inode both match, as with hard links. lstat does not
// follow symbolic links, so a link and its target count as different, and a missing path matches
// nothing.
bool sameFile (const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    }, second {};
    return ::lstat (a.getFullPathName().toRawUTF8(), &first) == 0
           && ::lstat (b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

// A folder left by an earlier version's way of trashing content: empty, or holding second links of the snapshots
// beside it.
bool onlyLinksBeside (const juce::File& asideFolder)
{
    // An empty folder passes. One item without a same-named hard link beside the folder is enough
    // to keep it all, since deleting it could lose the only copy.
    for (const auto& item : asideFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
        if (! sameFile (item, asideFolder.getSiblingFile (item.getFileName())))
            return false;

    return true;
}

// Sorts the folder's items first and deletes files only after every visible snapshot has been read
// and parsed.
void removeUnfinishedSavesIn (const juce::File& folder)
{
    juce::Array<juce::File> unfinished;
    juce::Array<juce::File> snapshots;

    for (const auto& item : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
    {
        const auto name = item.getFileName();
        struct stat info
        {
        };

        if (::lstat (item.getFullPathName().toRawUTF8(), &info) != 0)
            continue;

        if (name.startsWith (unfinishedPrefix))
        {
            if (S_ISDIR (info.st_mode))
            {
                if (onlyLinksBeside (item))
                    item.deleteRecursively();
            }
            else if (name.endsWith (".vexamix") && S_ISREG (info.st_mode))
            {
                // Only regular files with the session extension are collected, so a symbolic link
                // or a preset's unfinished save stays.
                unfinished.add (item);
            }
        }
        else if (! name.startsWithChar ('.') && name.endsWith (".vexamix") && ! S_ISDIR (info.st_mode))
        {
            // A symbolic link counts as a snapshot too, because lstat reports the link and not
            // what it leads to.
            snapshots.add (item);
        }
    }

    // Reading and parsing every snapshot is the costly part, so it is skipped when there is
    // nothing to delete.
    if (unfinished.isEmpty())
        return;

    // One snapshot that cannot be read or parsed keeps all the unfinished files of this folder, as
    // one of them may hold the complete content.
    for (const auto& snapshot : snapshots)
    {
        const auto read = RegularFileReader::read (snapshot, RegularFileReader::Kind::session);
        const auto why = ! read.wasRead() ? read.problem
                         : BoundedDocument::parseXml (read.text()) == nullptr
                             ? snapshot.getFullPathName() + " does not parse"
                             : juce::String();

        if (why.isNotEmpty())
        {
            ProgramLog::error ("ERROR: unfinished snapshot saves kept in " + folder.getFullPathName() + ": " + why);
            return;
        }
    }

    for (const auto& file : unfinished)
        file.deleteFile();
}
} // namespace

void CommandFileMoves::RemoveUnfinishedSaves (const juce::File& snapshotsFolder)
{
    if (! snapshotsFolder.isDirectory())
        return;

    removeUnfinishedSavesIn (snapshotsFolder);

    // Goes one level down only. Linked folders are skipped, so the sweep does not follow a link to
    // files elsewhere.
    for (const auto& set : snapshotsFolder.findChildFiles (juce::File::findDirectories, false))
        if (! set.getFileName().startsWithChar ('.') && ! set.isSymbolicLink())
            removeUnfinishedSavesIn (set);
}

void CommandFileMoves::WaitForSaves()
{
    FileWriteQueue::get().finishAll();
}

bool CommandFileMoves::ItemExists (const juce::File& item)
{
    return MoveJournal::itemExists (item);
}

juce::Array<juce::File> CommandFileMoves::CaseVariantsOf (const juce::File& item, const juce::File& exception)
{
    juce::Array<juce::File> variants;
    const auto name = item.getFileName();

    if (name.isEmpty() || ! item.getParentDirectory().isDirectory())
        return variants;

    // The exact comparison leaves out the item itself: for "Mix.vexamix" a sibling "mix.vexamix"
    // is listed. The default exception is an empty File, which equals no sibling.
    for (const auto& sibling : item.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false))
        if (const auto other = sibling.getFileName();
            other != name && other.equalsIgnoreCase (name) && sibling != exception)
            variants.add (sibling);

    return variants;
}

juce::File CommandFileMoves::NewUnfinishedSave (const juce::File& folder, const juce::String& extension)
{
    // The name is only chosen, not created, so the caller still has to write the file. Prefix and
    // extension must stay at the two ends, because removeUnfinishedSavesIn matches on both.
    for (;;)
    {
        const auto item = folder.getChildFile (
            unfinishedPrefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + extension);

        if (! ItemExists (item))
            return item;
    }
}

juce::Result CommandFileMoves::TrashContentOf (const juce::File& file)
{
    return Trash::linkIntoTrash (file);
}

juce::Result CommandFileMoves::TrashContentOf (const juce::Array<juce::File>& files)
{
    // Stops at the first failure; files handled before it already have their content in the Trash,
    // though their names stay in place.
    for (const auto& file : files)
        if (const auto trashed = TrashContentOf (file); trashed.failed())
            return trashed;

    return juce::Result::ok();
}

juce::Result CommandFileMoves::Replace (const juce::File& from, const juce::File& to)
{
    // Checked apart from the rename, whose "no such file" error would not tell a missing source
    // from a missing target folder.
    if (! ItemExists (from))
        return juce::Result::fail ("cannot rename " + from.getFullPathName() + ": it does not exist");

    // rename works only within one file system, so the new file has to be written in the target's
    // own folder.
    if (std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) != 0)
        return juce::Result::fail ("cannot rename " + from.getFullPathName() + " to " + to.getFullPathName() + ": "
                                   + juce::String::fromUTF8 (std::strerror (errno)));

    return juce::Result::ok();
}

juce::Result CommandFileMoves::MakeFolder (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return juce::Result::fail ("no folder named");

    // Success here also covers a link that leads to a folder.
    if (folder.isDirectory())
        return juce::Result::ok();

    if (const auto made = folder.createDirectory(); made.failed() || ! folder.isDirectory())
        return juce::Result::fail ("cannot make the folder " + folder.getFullPathName()
                                   + (made.failed() ? ": " + made.getErrorMessage() : juce::String()));

    return juce::Result::ok();
}
