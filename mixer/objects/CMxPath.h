#pragma once

#include <juce_core/juce_core.h>

class CMxBase;

/** Text paths of mixer objects, as posted commands, the network server and the rack name them.

    The root is "/"; every other object is its parent's path, "/", its kind word, "_" and its index
    ("/mixer_0/input_3/effect_1"). A mixer's index is its unit order (its position for the 64-channel MADI
    mixers); other objects use their position among the parent's children of their kind. A property is named by
    appending its network name and a further part, which FindObject hands back as the remainder. Message thread
    only.
*/
class CMxPath
{
public:
    /** The object type of a kind word ("mixer" 1 ... "meter" 7); -1 for any other word (case-sensitive). */
    static int ObjectTypeFromName (const juce::String& word);

    /** The kind word of an object type 1 to 7; empty for others. */
    static juce::String NameFromObjectType (int objectType);

    /** The path of an object; empty for null. */
    static juce::String GetPath (CMxBase* object);

    /** Resolves a path from the root. Without a remainder only a path made entirely of object parts resolves
        (else null); with one, the walk stops at the first part that names no child, answers the object reached
        and puts the unresolved rest into the remainder. */
    static CMxBase* FindObject (const juce::String& path, juce::String* remainder = nullptr);
};
