#pragma once

#include <juce_core/juce_core.h>

/** What the save-as and move dialogs read and change of a two-level list of folders and names (the snapshot and
    preset file lists): the top-level entries, the names inside a folder, the numbering of folders and files, and
    new folders. Indexes are those of the top-level entries. */
class Rack_FolderList
{
public:
    virtual ~Rack_FolderList() = default;

    /** The name the top level is shown under in a folder chooser; empty when the top level cannot be chosen. */
    virtual juce::String GetTopLevelName() const = 0;
    /** The number of top-level entries (folders and files). */
    virtual int GetNumEntries() const = 0;
    /** The display name of a top-level entry; empty out of range. */
    virtual juce::String GetName (int index) const = 0;
    /** Whether the top-level entry is a folder; false out of range. */
    virtual bool IsFolder (int index) const = 0;
    /** The display names of the top-level entries. */
    virtual juce::StringArray GetTopLevelNames() const = 0;
    /** The display names of the files of a folder entry; empty out of range. */
    virtual juce::StringArray GetFolderContents (int index) const = 0;
    /** Adds a folder in name order unless a top-level entry already has the name. */
    virtual void AddFolder (const juce::String& name) = 0;
    /** The index of the first top-level entry with the display name; false when there is none. */
    virtual bool FindEntry (const juce::String& name, int& index) const = 0;
    /** 1 + the highest number among the numbered folder names; 1 when none is numbered. */
    virtual int GetNextFolderNumber() const = 0;
    /** 1 + the highest number among the numbered file names of a folder; 0 out of range or when none is numbered. */
    virtual int GetNextNumberInFolder (int index) const = 0;
};
