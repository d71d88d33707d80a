#include "FileSaves.h"

#include "platform/files/ErrnoText.h"
#include "platform/files/UnloadedFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<int> savesRunning { 0 };

// As many links as the system follows in one path before it gives up (ELOOP).
constexpr int maxLinksFollowed = 40;

// The folder as the system reaches it, its own links resolved, so that a link's "../x" means what it does there.
juce::File resolvedFolder (const juce::File& folder)
{
    char* resolved = ::realpath (folder.getFullPathName().toRawUTF8(), nullptr);

    if (resolved == nullptr)
        return folder;

    const juce::File result (juce::String::fromUTF8 (resolved));
    std::free (resolved);
    return result;
}

// Whether anything is at the path, a link whose target is gone included.
bool itemExists (const juce::File& item)
{
    struct stat info
    {
    };
    return ::lstat (item.getFullPathName().toRawUTF8(), &info) == 0;
}

// Writes a new file as writeNewFile does; empty when it worked, else why not.
juce::String writeNew (const juce::File& file, const void* data, size_t size, const juce::File& like)
{
    juce::FileOutputStream out (file);

    if (out.failedToOpen())
        return out.getStatus().getErrorMessage();

    const auto fail = [&file] (const juce::String& reason)
    {
        file.deleteFile();
        return reason;
    };

    // The permissions come first: a private file's new content is never readable by others on the way.
    struct stat replaced
    {
    };

    if (::stat (like.getFullPathName().toRawUTF8(), &replaced) == 0 && S_ISREG (replaced.st_mode)
        && ::chmod (file.getFullPathName().toRawUTF8(), replaced.st_mode & 07777) != 0)
        return fail ("its permissions cannot be set: " + errnoText (errno));

    const bool written = out.write (data, size);
    out.flush();

    if (out.getStatus().failed())
        return fail (out.getStatus().getErrorMessage());

    // A write the disk cut short (a full disk, a file size limit) may report no error: the file holds every byte,
    // or it does not replace the old one.
    if (! written || file.getSize() != (juce::int64) size)
        return fail ("the disk took only part of it");

    return {};
}

juce::Result replaceThroughHiddenFile (const juce::File& file, const void* data, size_t size)
{
    const FileSaves::Saving running;
    const auto fail = [&] (const juce::String& reason)
    { return juce::Result::fail ("cannot save " + file.getFullPathName() + ": " + reason); };

    if (file == juce::File())
        return juce::Result::fail ("cannot save: no file named");

    juce::File destination;

    if (const auto found = FileSaves::findDestination (file, destination); found.failed())
        return found;

    if (destination.isDirectory())
        return fail ("a folder has that name");

    if (const auto folder = destination.getParentDirectory(); ! folder.isDirectory())
        return fail (folder.getFullPathName() + (folder.exists() ? " is not a folder" : " does not exist"));

    juce::TemporaryFile temporary (destination, juce::TemporaryFile::useHiddenFile);

    if (const auto why = writeNew (temporary.getFile(), data, size, destination); why.isNotEmpty())
        return fail (why);

    // Only a save that is ready to replace the file moves the one there aside: the name, and the file it leads to.
    if (const auto kept = UnloadedFiles::setAsideBeforeSave (file); kept.failed())
        return kept;

    if (destination != file)
    {
        if (const auto kept = UnloadedFiles::setAsideBeforeSave (destination); kept.failed())
            return kept;

        // A link set aside leads nowhere now: the save takes its name, and the file it led to stays as it was.
        if (! itemExists (file))
            destination = file;
    }

    if (std::rename (temporary.getFile().getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) != 0)
        return fail (errnoText (errno));

    return juce::Result::ok();
}
} // namespace

juce::Result FileSaves::findDestination (const juce::File& name, juce::File& destination)
{
    auto current = name;

    for (int followed = 0; followed <= maxLinksFollowed; ++followed)
    {
        const auto path = current.getFullPathName();
        struct stat info
        {
        };

        const bool found = ::lstat (path.toRawUTF8(), &info) == 0;

        if (! found || ! S_ISLNK (info.st_mode))
        {
            // A link to a device, a FIFO or a socket leads to no file: the save replaces the link, as it would
            // replace such an item under the name itself.
            const bool noFile = found && followed > 0 && ! S_ISREG (info.st_mode) && ! S_ISDIR (info.st_mode);
            destination = noFile ? name : current;
            return juce::Result::ok();
        }

        char target[PATH_MAX];
        const auto length = ::readlink (path.toRawUTF8(), target, sizeof (target));

        if (length < 0 || (size_t) length >= sizeof (target))
            return juce::Result::fail ("cannot save " + name.getFullPathName() + ": the link " + path
                                       + " cannot be read" + (length < 0 ? ": " + errnoText (errno) : juce::String()));

        current =
            resolvedFolder (current.getParentDirectory()).getChildFile (juce::String::fromUTF8 (target, (int) length));
    }

    return juce::Result::fail ("cannot save " + name.getFullPathName() + ": its links go round in a circle");
}

juce::Result FileSaves::writeNewFile (const juce::File& file, const void* data, size_t size, const juce::File& like)
{
    const auto why = writeNew (file, data, size, like);
    return why.isEmpty() ? juce::Result::ok()
                         : juce::Result::fail ("cannot write " + file.getFullPathName() + ": " + why);
}

juce::Result FileSaves::replaceWithData (const juce::File& file, const void* data, size_t size)
{
    return replaceThroughHiddenFile (file, data, size);
}

juce::Result FileSaves::replaceWithXml (const juce::File& file, const juce::XmlElement& element,
                                        const juce::XmlElement::TextFormat& format)
{
    // The document is made first, so what reaches the disk can be checked byte for byte.
    juce::MemoryOutputStream document;
    element.writeTo (document, format);
    return replaceThroughHiddenFile (file, document.getData(), document.getDataSize());
}

FileSaves::Saving::Saving() noexcept
{
    ++savesRunning;
}

FileSaves::Saving::~Saving()
{
    --savesRunning;
}

bool FileSaves::isSaving() noexcept
{
    return savesRunning.load() > 0;
}

juce::Array<juce::File> FileSaves::removeLeftovers (const juce::File& folder)
{
    // The name JUCE's hidden temporary file has: a dot, the target's name, "_temp" and a hexadecimal number, then
    // the target's extension (a number added where such a name was taken).
    juce::Array<juce::File> removed;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, ".*_temp*", juce::File::findFiles))
    {
        const auto name = entry.getFile().getFileNameWithoutExtension();
        const auto number = name.fromLastOccurrenceOf ("_temp", false, false);

        if (number.isNotEmpty() && number.containsOnly ("0123456789abcdef ()") && entry.getFile().deleteFile())
            removed.add (entry.getFile());
    }

    return removed;
}
