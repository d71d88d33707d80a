#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** The naming rules of snapshots, snapshot folders and exported snapshot sets, shared by the posted commands, the
    root's descriptions and the rack.

    A snapshot is named "folder/file" relative to the snapshots folder; folders and files carry numbered names, a
    number of at least three digits, " - " and a title ("003 - Verse"). Names that arrive from clients become
    paths only after the plain-name checks below.
*/
namespace Rack_Utils
{
/** A numbered name: the number zero-padded to three digits (more digits as needed), " - " and the title. */
juce::String FormatNumberedName (int number, const juce::String& title);

/** The number a new item among numbered ones takes: one more than the highest taken (0 when none is), or, when the
    highest is the largest int, the lowest number from 0 up that is not taken. */
int NextNumber (const juce::Array<int>& taken);

/** Splits a name at its first " - ". True when the text before it is a number (its integer value is not 0, or it
    holds only zeros, the empty text included): number receives that text (followed by " - " with keepSeparator)
    and title the text after it. Without " - " the title receives the whole name and the result is false; with a
    text before it that is no number, the result is false and neither output is written. */
bool SplitNumberedName (const juce::String& name, juce::String& number, juce::String& title, bool keepSeparator);

/** The title of a numbered name: the text after its number, the whole name without " - ", empty after a text
    that is no number. */
juce::String TitleOfNumberedName (const juce::String& name);

/** Splits "folder/name": true, with both outputs written, when the path holds exactly one "/". */
bool SplitFolderAndName (const juce::String& path, juce::String& folder, juce::String& name);

/** The snapshots folder ("Brenmoor/Snapshots" in the documents folder), created with its parents when asked. */
juce::File GetSnapshotsFolder (bool create);

//==============================================================================
/** A volume that snapshot sets can be exported to. */
struct Volume
{
    juce::String name; ///< the name clients use
    juce::File folder; ///< the folder that holds "Brenmoor/Exported Snapshots" on it
};

/** The volumes: first the user volume, named after and standing for the documents folder, then every mounted
    volume the user can write that is not on the user volume, by path, each named by its path below its volume
    root ("/media/<user>/STICK" is "STICK"). A name already taken is not listed again. */
std::vector<Volume> GetVolumes();

/** The export folder of a listed volume ("Brenmoor/Exported Snapshots" on it), followed by the set name when that
    is not empty. An invalid File when the volume is not listed or the set name is not a plain name. */
juce::File GetExportFolder (const juce::String& volume, const juce::String& setName);

/** True when the path lies on the file system that holds the user's documents folder. */
bool IsOnUserVolume (const juce::File& path);

/** True when the path, or its nearest existing parent for a path not made yet, exists and the user cannot write
    it. */
bool IsLockedLocation (const juce::File& path);
} // namespace Rack_Utils
