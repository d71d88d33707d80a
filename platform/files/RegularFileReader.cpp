/*
 * Reads a whole file into memory up to a size limit and turns away whatever is not a regular file.
 * The overload that takes a Kind looks up its limit and its wording and hands both to the general
 * one, where every refusal passes through one lambda that sets the outcome and the message and
 * drops the bytes. Callers then take the content through text or print the message through
 * reportRefusal.
 */
#include "RegularFileReader.h"

#include "platform/files/ErrnoText.h"
#include "platform/text/StringFromUTF8.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Gets modes from stat and fstat, which follow links, so a link shows up here as the type of its
// target.
const char* typeName (mode_t mode)
{
    if (S_ISDIR (mode))
        return "a folder";
    if (S_ISFIFO (mode))
        return "a FIFO";
    if (S_ISCHR (mode))
        return "a character device";
    if (S_ISBLK (mode))
        return "a block device";
    if (S_ISSOCK (mode))
        return "a socket";
    return "not a file";
}

// Owns the handle, so each return in read closes it. A negative handle, from a failed open, is not
// closed.
class Descriptor
{
public:
    explicit Descriptor (int handle) noexcept
        : handle (handle)
    {
    }
    ~Descriptor()
    {
        if (handle >= 0)
            ::close (handle);
    }
    const int handle;
};
} // namespace

const char* RegularFileReader::nameOf (Kind kind) noexcept
{
    switch (kind)
    {
        case Kind::session: return "session";
        case Kind::preset: return "preset";
        case Kind::settings: return "settings file";
        case Kind::scenario: return "scenario file";
        case Kind::manifest: return "plug-in manifest";
        case Kind::icon: return "plug-in icon";
        case Kind::desktopEntry: return "desktop entry";
        case Kind::systemFlag: return "system file";
    }

    return "file";
}

juce::String RegularFileReader::Result::text() const
{
    const auto* data = static_cast<const char*> (bytes.getData());
    auto size = bytes.getSize();

    // Drops a UTF-8 byte order mark, so a 10-byte file that starts with one gives 7 bytes of text.
    // The size is tested first to keep memcmp inside a shorter buffer; bytes itself keeps the
    // mark.
    if (size >= 3 && std::memcmp (data, "\xef\xbb\xbf", 3) == 0)
    {
        data += 3;
        size -= 3;
    }

    return StringFromUTF8 (data, size);
}

// A missing file is not printed and gives false, like one that was read; true means that an error
// line was written.
bool RegularFileReader::Result::reportRefusal() const
{
    if (outcome == Outcome::read || outcome == Outcome::missing)
        return false;

    std::cerr << "ERROR: " << problem << std::endl;
    return true;
}

RegularFileReader::Result RegularFileReader::read (const juce::File& file, Kind kind)
{
    return read (file, limitOf (kind), nameOf (kind));
}

RegularFileReader::Result RegularFileReader::read (const juce::File& file, juce::int64 limit, const char* kindName)
{
    Result result;
    const auto path = file.getFullPathName();
    const auto named = juce::String (kindName) + " " + path;

    // Moves the local result out, so a call to it has to be the last use of result, as in a return
    // statement.
    const auto refuse = [&] (Outcome outcome, const juce::String& why)
    {
        result.outcome = outcome;
        result.problem = named + " " + why;
        result.bytes.reset();
        return std::move (result);
    };

    if (path.isEmpty())
        return refuse (Outcome::missing, "is not named");

    // Looked at before it is opened: opening a device can act on it, and a FIFO is never opened at all.
    struct stat info
    {
    };

    if (::stat (path.toRawUTF8(), &info) != 0)
    {
        // Copied at once, since building the message may change errno. ENOTDIR means that a parent
        // in the path is a file, so nothing can exist below it.
        const auto error = errno;
        return error == ENOENT || error == ENOTDIR
                   ? refuse (Outcome::missing, "does not exist")
                   : refuse (Outcome::cannotOpen, "cannot be read: " + errnoText (error));
    }

    const auto notRegular = [&] (mode_t mode)
    {
        struct stat link
        {
        };
        // Serves the wording only: stat has already followed the link, so lstat is needed to tell
        // that there was one.
        const bool throughLink = ::lstat (path.toRawUTF8(), &link) == 0 && S_ISLNK (link.st_mode);
        return refuse (Outcome::notRegular, juce::String ("is not a regular file (") + (throughLink ? "a link to " : "")
                                                + typeName (mode) + ")");
    };

    if (! S_ISREG (info.st_mode))
        return notRegular (info.st_mode);

    // Without blocking, and checked again once open: the path may have been replaced in between.
    const Descriptor descriptor (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (descriptor.handle < 0)
    {
        const auto error = errno;
        return error == ENOENT ? refuse (Outcome::missing, "does not exist")
                               : refuse (Outcome::cannotOpen, "cannot be opened: " + errnoText (error));
    }

    // Asks about the open handle and not the path, so the type tested is that of the very file
    // that is read below.
    if (::fstat (descriptor.handle, &info) != 0)
        return refuse (Outcome::cannotOpen, "cannot be read: " + errnoText (errno));

    if (! S_ISREG (info.st_mode))
        return notRegular (info.st_mode);

    // One byte past the limit tells a file over it; the size reported only sizes the first allocation.
    const auto most = (size_t) limit + 1;
    auto& bytes = result.bytes;
    // The spare byte lets the loop meet the end of the file without growing the buffer: 100 bytes
    // get 101. With a limit of 1000, a 5000-byte file gets 1001, and filling that proves it too
    // large.
    bytes.setSize (std::min<size_t> ((size_t) std::max<off_t> (info.st_size, 0) + 1, most), false);
    size_t total = 0;

    for (;;)
    {
        if (total == bytes.getSize())
        {
            if (total >= most)
                break;

            // Reached when a file holds more than its reported size. A reported size of 0 starts
            // with 1 byte, then grows to 65536 and 131072, capped at most; setSize keeps what was
            // read so far.
            bytes.setSize (std::min (most, std::max<size_t> (total * 2, 65536)), false);
        }

        const auto count =
            ::read (descriptor.handle, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);

        // A signal arrived before any data was read, so the same read is simply repeated.
        if (count < 0 && errno == EINTR)
            continue;

        if (count < 0)
            return refuse (Outcome::cannotOpen, "cannot be read: " + errnoText (errno));

        if (count == 0)
            break;

        // A read may deliver less than was asked for, so only a count of 0 ends the loop.
        total += (size_t) count;
    }

    if (total > (size_t) limit)
        return refuse (Outcome::tooLarge, "is larger than " + juce::String (limit) + " bytes");

    // Cuts off the unused tail, so that the size of bytes is the number of bytes read.
    bytes.setSize (total, false);
    result.outcome = Outcome::read;
    return result;
}
