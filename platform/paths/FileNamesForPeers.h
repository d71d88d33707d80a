#pragma once

#include <juce_core/juce_core.h>

/** Names the program's files in text that goes to other programs (an error sent to a network peer): a file in one
    of the program's folders by its name relative to that folder, so no peer learns where the user's home is or
    what the user is called.
*/
class FileNamesForPeers
{
public:
    /** The text with every full path in the program's folders (its documents, settings and data folders, the
        mounted volumes' roots) named relative to that folder, and any other path in the home folder from "~". */
    static juce::String relativeToProgramFolders (const juce::String& text);
};
