#pragma once

#include <juce_core/juce_core.h>

/** The files the program found where it reads one and did not load: refused (not a regular file, too large, does not
    parse, holds a value that does not read), declined by the user, or not readable at the time.

    Such a file is never replaced without a copy kept: FileSaves sets it aside before the first save over it, to
    "<name>.unreadable" beside it (numbered when that exists), with one "ERROR:" line naming both. A file is
    remembered only while it has not been set aside or loaded. Thread-safe.
*/
class UnloadedFiles
{
public:
    /** Remembers a file that is there and was not loaded. */
    static void remember (const juce::File& file);

    /** Forgets a file: it was loaded after all. */
    static void forget (const juce::File& file);

    /** Before a save replaces the file: a remembered one that is still there is set aside (and forgotten). Fails,
        naming the file and the reason, when it cannot be set aside: the save must then leave it alone. A folder is
        left where it is, since no save replaces one. */
    static juce::Result setAsideBeforeSave (const juce::File& file);
};
