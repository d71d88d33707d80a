#include "mixer/commands/CommandFileMoves.h"

#include "platform/text/BoundedDocument.h"
#include "platform/trash/Trash.h"

#include <cstdio>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const asidePrefix = ".korvala-aside-";

bool sameFile (const juce::File& a, const juce::File& b)
{
    struct stat first
    {
    }, second {};
    return ::lstat (a.getFullPathName().toRawUTF8(), &first) == 0
           && ::lstat (b.getFullPathName().toRawUTF8(), &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

// A folder left by TrashContentOf: empty, or holding second links of the snapshots beside it.
bool onlyLinksBeside (const juce::File& asideFolder)
{
    for (const auto& item : asideFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
        if (! sameFile (item, asideFolder.getSiblingFile (item.getFileName())))
            return false;

    return true;
}

void removeUnfinishedSavesIn (const juce::File& folder)
{
    juce::Array<juce::File> unfinished;
    bool snapshotsRead = true;

    for (const auto& item : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
    {
        const auto name = item.getFileName();

        if (name.startsWith (asidePrefix))
        {
            if (item.isDirectory() && ! item.isSymbolicLink())
            {
                if (onlyLinksBeside (item))
                    item.deleteRecursively();
            }
            else if (name.endsWith (".vexamix") && item.existsAsFile())
            {
                unfinished.add (item);
            }
        }
        else if (! name.startsWithChar ('.') && name.endsWith (".vexamix") && item.existsAsFile())
        {
            snapshotsRead = snapshotsRead && BoundedDocument::parseXml (item) != nullptr;
        }
    }

    if (unfinished.isEmpty())
        return;

    if (! snapshotsRead)
    {
        std::cout << "ERROR: unfinished snapshot saves kept in " << folder.getFullPathName()
                  << ": a snapshot there does not read" << std::endl;
        return;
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

    for (const auto& set : snapshotsFolder.findChildFiles (juce::File::findDirectories, false))
        if (! set.getFileName().startsWithChar ('.') && ! set.isSymbolicLink())
            removeUnfinishedSavesIn (set);
}

bool CommandFileMoves::ItemExists (const juce::File& item)
{
    struct stat info
    {
    };
    return item.getFullPathName().isNotEmpty() && ::lstat (item.getFullPathName().toRawUTF8(), &info) == 0;
}

juce::Array<juce::File> CommandFileMoves::CaseVariantsOf (const juce::File& item, const juce::File& exception)
{
    juce::Array<juce::File> variants;
    const auto name = item.getFileName();

    if (name.isEmpty() || ! item.getParentDirectory().isDirectory())
        return variants;

    for (const auto& sibling : item.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false))
        if (const auto other = sibling.getFileName();
            other != name && other.equalsIgnoreCase (name) && sibling != exception)
            variants.add (sibling);

    return variants;
}

bool CommandFileMoves::TrashContentOf (const juce::Array<juce::File>& files)
{
    for (const auto& file : files)
        if (! TrashContentOf (file))
            return false;

    return true;
}

bool CommandFileMoves::Rename (const juce::File& from, const juce::File& to)
{
    if (! ItemExists (from) || ItemExists (to))
        return false;

    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

juce::File CommandFileMoves::NewAsideItem (const juce::File& folder, const juce::String& extension)
{
    for (;;)
    {
        const auto item = folder.getChildFile (
            asidePrefix + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + extension);

        if (! ItemExists (item))
            return item;
    }
}

bool CommandFileMoves::TrashContentOf (const juce::File& file)
{
    if (! ItemExists (file))
        return true;

    const auto asideFolder = NewAsideItem (file.getParentDirectory(), {});

    if (! asideFolder.createDirectory())
        return false;

    const auto link = asideFolder.getChildFile (file.getFileName());
    const bool trashed = ::link (file.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0
                         && Trash::moveToTrash (link).wasOk();

    // What is left when something failed: the link, and the folder.
    link.deleteFile();
    asideFolder.deleteFile();
    return trashed;
}

bool CommandFileMoves::Replace (const juce::File& from, const juce::File& to)
{
    return ItemExists (from) && std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}
