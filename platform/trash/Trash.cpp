/*
 * Moves or links an item into a Trash folder on the item's own file system, since neither rename
 * nor link can cross to another. findTrashFor chooses and makes the folder; trash then reserves a
 * name by creating the record in "info" and puts the item under the same name in "files". The two
 * public operations differ only in the system call they hand to trash. When that call fails, the
 * record is deleted again, so that it does not list an item that never arrived.
 */
#include "Trash.h"

#include "platform/files/ErrnoText.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// lstat describes a symbolic link itself, not its target: a dangling link still counts as an item,
// and ownFolder can tell a link from a folder. On failure errno is left for the caller.
bool lookAt (const juce::File& item, struct stat& info)
{
    return ::lstat (item.getFullPathName().toRawUTF8(), &info) == 0;
}

// A folder of our own: made with mode 0700 when missing; a link or another user's folder is refused.
bool ownFolder (const juce::File& folder)
{
    ::mkdir (folder.getFullPathName().toRawUTF8(), 0700);
    struct stat info
    {
    };
    // The result of mkdir is not looked at, because the folder usually exists already; this check
    // decides for new and old folders alike.
    return lookAt (folder, info) && S_ISDIR (info.st_mode) && info.st_uid == ::getuid();
}

// The top folder of the file system an item is on: the last folder above it on the same device.
juce::File topFolderOf (const juce::File& item, dev_t device)
{
    auto top = item.getParentDirectory();

    // The root is its own parent, which ends the climb. With a volume mounted at /mnt/usb, the
    // item /mnt/usb/a/b.wav starts at /mnt/usb/a, climbs to /mnt/usb and stops there, since /mnt
    // is on another device.
    for (auto above = top.getParentDirectory(); above != top; above = above.getParentDirectory())
    {
        struct stat info
        {
        };

        if (::stat (above.getFullPathName().toRawUTF8(), &info) != 0 || info.st_dev != device)
            break;

        top = above;
    }

    return top;
}

struct TrashPlace
{
    juce::File folder; ///< holds "files" and "info"
    juce::File top;    ///< the file system's top folder, for a Trash of its own; invalid for the home Trash
};

bool makeTrash (const juce::File& folder)
{
    // The order matters: mkdir makes one level only, so the folder must exist before "files" and
    // "info".
    return ownFolder (folder) && ownFolder (folder.getChildFile ("files")) && ownFolder (folder.getChildFile ("info"));
}

juce::Result findTrashFor (const juce::File& item, dev_t device, TrashPlace& place)
{
    const auto home = Trash::getHomeTrashFolder();
    // The parent is made first because its device decides whether the home Trash can take the
    // item, and because ownFolder makes only the last level.
    home.getParentDirectory().createDirectory();
    struct stat info
    {
    };

    if (::stat (home.getParentDirectory().getFullPathName().toRawUTF8(), &info) == 0 && info.st_dev == device)
    {
        // Once the device matches, the home Trash is the only choice: a failure here does not fall
        // back to a folder at the top of the volume.
        if (! makeTrash (home))
            return juce::Result::fail ("the Trash " + home.getFullPathName() + " cannot be made");

        place = { home, {} };
        return juce::Result::ok();
    }

    const auto top = topFolderOf (item, device);
    const auto uid = juce::String ((int) ::getuid());
    const auto shared = top.getChildFile (".Trash");

    // The administrator's ".Trash" counts only as a real sticky folder.
    if (lookAt (shared, info) && S_ISDIR (info.st_mode) && (info.st_mode & S_ISVTX) != 0
        && makeTrash (shared.getChildFile (uid)))
    {
        place = { shared.getChildFile (uid), top };
        return juce::Result::ok();
    }

    // Also reached when the shared ".Trash" qualifies but the user's folder in it cannot be made.
    if (makeTrash (top.getChildFile (".Trash-" + uid)))
    {
        place = { top.getChildFile (".Trash-" + uid), top };
        return juce::Result::ok();
    }

    return juce::Result::fail ("no Trash can be made on the volume " + top.getFullPathName());
}

// The Path value of a record: bytes outside the unreserved set and "/" are %-escaped.
juce::String escapedPath (const juce::String& path)
{
    // Works on the UTF-8 bytes, so one character can give several escapes: a space becomes "%20",
    // "é" becomes "%C3%A9". The loop ends at the NUL, which strchr would otherwise find as the end
    // of its set.
    juce::String escaped;

    for (const auto* c = path.toRawUTF8(); *c != 0; ++c)
    {
        const auto byte = (unsigned char) *c;

        if (juce::CharacterFunctions::isLetterOrDigit ((char) byte) && byte < 0x80)
            escaped << (char) byte;
        else if (std::strchr ("-_.~/", byte) != nullptr)
            escaped << (char) byte;
        else
            escaped << "%" << juce::String::toHexString ((int) byte).paddedLeft ('0', 2).toUpperCase();
    }

    return escaped;
}

juce::String deletionDate()
{
    const auto now = std::time (nullptr);
    std::tm local {};
    ::localtime_r (&now, &local);
    char text[32] = {};
    std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

/** Writes a record under a free name and hands the item to place (a rename or a link) under the same name. */
template <typename Place>
juce::Result trash (const juce::File& item, const juce::File& placeForUser, Place&& placeItem)
{
    const auto path = item.getFullPathName();
    const auto failed = [&] (const juce::String& reason)
    { return juce::Result::fail ("Cannot move " + path + " to the Trash: " + reason); };

    struct stat info
    {
    };

    // ENOTDIR means that something above the item is no folder, so the item cannot exist either.
    if (! lookAt (item, info))
        return errno == ENOENT || errno == ENOTDIR ? juce::Result::ok() : failed (errnoText (errno));

    TrashPlace place;

    if (const auto found = findTrashFor (item, info.st_dev, place); found.failed())
        return failed (found.getErrorMessage());

    const auto shownAt = placeForUser != juce::File() ? placeForUser : item;
    // A volume's own Trash records the path relative to its top folder, "a/b.wav" for
    // /mnt/usb/a/b.wav, which holds wherever the volume is mounted. The home Trash, and a place
    // outside the volume, get the full path.
    const auto recorded = place.top != juce::File() && shownAt.isAChildOf (place.top)
                              ? shownAt.getRelativePathFrom (place.top)
                              : shownAt.getFullPathName();
    const auto record = "[Trash Info]\nPath=" + escapedPath (recorded) + "\nDeletionDate=" + deletionDate() + "\n";
    const auto name = shownAt.getFileName();

    for (int number = 1; number < 10000; ++number)
    {
        // Names run "take.wav", "take.wav.2", "take.wav.3" and so on up to 9999.
        const auto trashedName = number == 1 ? name : name + "." + juce::String (number);
        const auto recordFile = place.folder.getChildFile ("info/" + trashedName + ".trashinfo");
        const auto target = place.folder.getChildFile ("files/" + trashedName);

        // The record is made first and exclusively: it reserves the name.
        const auto handle =
            ::open (recordFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);

        if (handle < 0)
        {
            // Only EEXIST says that the name is taken; another error ends the search.
            if (errno == EEXIST)
                continue;

            return failed (errnoText (errno));
        }

        const auto bytes = record.toStdString();
        const bool written = ::write (handle, bytes.data(), bytes.size()) == (ssize_t) bytes.size();
        ::close (handle);
        struct stat existing
        {
        };

        // "files" can hold an entry that has no record. rename could replace it, so such a name is
        // passed over too.
        if (written && ! lookAt (target, existing))
        {
            if (placeItem (item, target))
                return juce::Result::ok();

            // Kept before deleteFile, whose own system calls may change errno.
            const auto error = errno;
            recordFile.deleteFile();
            return failed (errnoText (error));
        }

        // An occupied target gives its record up and tries the next number; an incomplete record
        // ends the search below.
        recordFile.deleteFile();

        if (! written)
            return failed ("its record cannot be written");
    }

    return failed ("the Trash holds too many items of that name");
}
} // namespace

juce::File Trash::getHomeTrashFolder()
{
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    if (juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Trash");

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share/Trash");
}

juce::Result Trash::moveToTrash (const juce::File& item, const juce::File& placeForUser)
{
    if (item.getFullPathName().isEmpty())
        return juce::Result::fail ("No item to move to the Trash");

    // rename takes a folder with all its content in one step.
    return trash (item, placeForUser,
                  [] (const juce::File& from, const juce::File& to)
                  { return ::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0; });
}

juce::Result Trash::linkIntoTrash (const juce::File& file)
{
    if (file.getFullPathName().isEmpty())
        return juce::Result::fail ("No item to move to the Trash");

    // A hard link cannot be made to a folder, so one fails here and its record is removed. Both
    // names share one content: a later write into the file itself shows in the Trash too, while
    // replacing the file by another leaves the trashed content alone.
    return trash (file, {},
                  [] (const juce::File& from, const juce::File& to)
                  { return ::link (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0; });
}
