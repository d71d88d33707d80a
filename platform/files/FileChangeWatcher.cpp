/*
 * Answers whether one file may have changed by draining a queue of inotify events instead of
 * reading the file. watch drops the old watches and sets new ones; mayHaveChanged sets them again
 * if the folder watch is missing, then reads the queue. The folder watch is the one that must
 * exist, while the file watch may fail and is renewed after relevant events.
 */
#include "FileChangeWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace
{
// IN_ONLYDIR makes the watch fail when the path is not a folder.
constexpr uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY
                                  | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr uint32_t fileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;
} // namespace

FileChangeWatcher::FileChangeWatcher()
    : inotifyHandle (inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
{
}

FileChangeWatcher::~FileChangeWatcher()
{
    if (inotifyHandle >= 0)
        ::close (inotifyHandle);
}

void FileChangeWatcher::watch (const juce::File& newFile)
{
    stopWatching();
    file = newFile;
    changed = true;
    startWatching();
}

bool FileChangeWatcher::mayHaveChanged()
{
    if (folderWatch < 0 && ! startWatching())
        return true;

    // Events that arrive after this read are reported by the next call.
    const bool any = readEvents() || changed;
    // readEvents stands first in the condition, so the queue is drained even when changed was
    // already set.
    changed = false;
    return any;
}

bool FileChangeWatcher::startWatching()
{
    if (inotifyHandle < 0 || file == juce::File())
        return false;

    folderWatch =
        inotify_add_watch (inotifyHandle, file.getParentDirectory().getFullPathName().toRawUTF8(), folderEvents);

    if (folderWatch < 0)
        return false;

    // Missing files are fine: the folder watch sees them appear.
    fileWatch = inotify_add_watch (inotifyHandle, file.getFullPathName().toRawUTF8(), fileEvents);
    // Changes made while there was no watch went unseen, so a new watch counts as a change.
    changed = true;
    return true;
}

void FileChangeWatcher::stopWatching()
{
    for (auto* watch : { &folderWatch, &fileWatch })
    {
        if (*watch >= 0 && inotifyHandle >= 0)
            inotify_rm_watch (inotifyHandle, *watch);

        *watch = -1;
    }
}

bool FileChangeWatcher::readEvents()
{
    bool relevant = false;
    bool folderGone = false;
    // One read returns whole events only; the longest, 16 bytes and a 256-byte name, fits easily.
    alignas (inotify_event) char buffer[4096];

    for (;;)
    {
        const auto count = ::read (inotifyHandle, buffer, sizeof (buffer));

        // The handle does not block: an empty queue gives -1, which ends the loop.
        if (count <= 0)
            break;

        for (ssize_t offset = 0; offset < count;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer + offset);
            // len includes the name's padding, so the step lands on the next event.
            offset += (ssize_t) (sizeof (inotify_event) + event->len);

            // The queue was full and events were lost, perhaps one for this file.
            if ((event->mask & IN_Q_OVERFLOW) != 0)
                relevant = true;
            else if (event->wd == folderWatch)
            {
                // A moved folder would keep its watch under the new path, so it is given up like a
                // deleted one.
                if ((event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) != 0)
                    folderGone = true;
                else if (event->len > 0 && file.getFileName() == juce::String::fromUTF8 (event->name))
                    relevant = true;
            }
            else
            {
                // The file watch, or one left on a file that has since been replaced.
                relevant = true;
            }
        }
    }

    if (folderGone)
    {
        // Leaves folderWatch negative, so the next mayHaveChanged tries the path again.
        stopWatching();
        return true;
    }

    // A file replaced under the name is a new inode: watch that one from now on.
    if (relevant)
        fileWatch = inotify_add_watch (inotifyHandle, file.getFullPathName().toRawUTF8(), fileEvents);

    return relevant;
}
