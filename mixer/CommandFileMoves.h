#pragma once

#include <juce_core/juce_core.h>

/** The file moves of the posted preset and snapshot commands, which never replace an item by accident. */
class CommandFileMoves
{
public:
    /** Renames a file or folder. Fails, changing nothing, when the source is missing, the target already exists
        or the rename fails (as it does across file systems: the commands keep their moves on one). */
    static bool Rename (const juce::File& from, const juce::File& to);

    /** A new hidden name in a folder that names no existing item, for an item put aside during a command. */
    static juce::File NewAsideItem (const juce::File& folder, const juce::String& extension);

    /** True when anything is at the path, a link whose target is gone included. */
    static bool ItemExists (const juce::File& item);
};
