#pragma once

#include <juce_core/juce_core.h>

/** Tells whether one file may have changed, from inotify events on the file and on its folder, so that a caller
    that must notice changes at once does not have to look at the file on every call.

    The folder watch catches files created, deleted, renamed over the name or written in place; the file watch
    (which follows a symbolic link) catches writes to the file itself. Events are read without blocking, in the
    calling thread: a change made before mayHaveChanged is called is always reported by that call. Where the file
    cannot be watched (its folder does not exist, inotify is not available), every call answers true, so the caller
    falls back to looking at the file; the watch is tried again at each such call. Not thread-safe: callers lock. */
class FileChangeWatcher
{
public:
    FileChangeWatcher();
    ~FileChangeWatcher();

    /** Watches this file from now on; the next mayHaveChanged answers true. */
    void watch (const juce::File& file);

    /** The file being watched. */
    const juce::File& getFile() const noexcept { return file; }

    /** True when the file may have changed since the previous call (or since watch), or cannot be watched. */
    bool mayHaveChanged();

private:
    bool startWatching();
    void stopWatching();
    bool readEvents();

    juce::File file;
    int inotifyHandle = -1;
    int folderWatch = -1;
    int fileWatch = -1;
    bool changed = true;

    JUCE_DECLARE_NON_COPYABLE (FileChangeWatcher)
};
