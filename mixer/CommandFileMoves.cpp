/*
 * Moves, replaces and trashes files through POSIX calls, with one existence test that also sees
 * broken links.
 */
#include "mixer/CommandFileMoves.h"

#include "platform/trash/Trash.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

bool CommandFileMoves::ItemExists (const juce::File& item)
{
    struct stat info
    {
    };
    // lstat looks at the link itself, where stat would follow it and miss a link whose target is
    // gone.
    return item.getFullPathName().isNotEmpty() && ::lstat (item.getFullPathName().toRawUTF8(), &info) == 0;
}

bool CommandFileMoves::Rename (const juce::File& from, const juce::File& to)
{
    // rename would silently replace an existing file, so a taken target is refused first.
    if (! ItemExists (from) || ItemExists (to))
        return false;

    return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}

juce::File CommandFileMoves::NewAsideItem (const juce::File& folder, const juce::String& extension)
{
    for (;;)
    {
        const auto item = folder.getChildFile (
            ".korvala-aside-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + extension);

        if (! ItemExists (item))
            return item;
    }
}

// Trashes a second hard link to the file, so its content reaches the trash while the file stays at
// its path. A missing file counts as done.
bool CommandFileMoves::TrashContentOf (const juce::File& file)
{
    if (! ItemExists (file))
        return true;

    const auto asideFolder = NewAsideItem (file.getParentDirectory(), {});

    if (! asideFolder.createDirectory())
        return false;

    // The link keeps the file's name, which is why it needs a folder of its own.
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
    // Unlike Rename, this lets the target exist: rename then puts the source in its place in one
    // step.
    return ItemExists (from) && std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
}
