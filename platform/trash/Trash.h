#pragma once

#include <juce_core/juce_core.h>

/** The user's Trash, in the freedesktop.org layout that file managers read.

    Items on the file system of the home Trash ($XDG_DATA_HOME/Trash) go there; items on other file systems go to
    that file system's own Trash ("$topdir/.Trash/$uid" when the administrator made ".Trash", else
    "$topdir/.Trash-$uid"). Each item gets its restore record ("info/<name>.trashinfo", written first and never
    replacing another) before it moves, so file managers list it and "Restore" puts it back where the record says.
*/
class Trash
{
public:
    /** Moves a file or a folder with everything in it to the Trash. The record names placeForUser when it is given
        (an item waiting under an internal name goes back where the user knew it), else the item's own place; the
        Trash lists it under that name. An item that does not exist counts as moved. Fails, leaving the item where
        it was, when the Trash cannot take it. */
    static juce::Result moveToTrash (const juce::File& item, const juce::File& placeForUser = {});

    /** Puts the content of a regular file into the Trash while the file stays where it is: the Trash takes a second
        link to it, recorded at the file's own place. A missing file counts as done. */
    static juce::Result linkIntoTrash (const juce::File& file);

    /** The home Trash: "Trash" in $XDG_DATA_HOME (default ~/.local/share). */
    static juce::File getHomeTrashFolder();
};
