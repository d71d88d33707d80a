#pragma once

#include <juce_core/juce_core.h>

/** The user's Trash (the freedesktop.org Trash), reached through GIO.

    Files and folders on the home file system go to $XDG_DATA_HOME/Trash, with the record of where they came from
    that file managers use to restore them; items on other file systems go to that file system's own Trash.
*/
class Trash
{
public:
    /** Moves a file or a folder with everything in it to the Trash. An item that does not exist counts as moved.
        Fails, leaving the item where it was, when the Trash cannot take it. */
    static juce::Result moveToTrash (const juce::File& item);
};
