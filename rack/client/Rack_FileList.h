#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A list of names with folder and locked flags in two levels: folders with the files inside them, and files at
    the top level. It is built from a flat list in name order (presets, snapshots, volumes) and answers the
    lookups the list boxes and dialogs need. Display names compare exactly, with regard to case. Message thread
    only.
*/
class Rack_FileList
{
public:
    /** One name of a list. */
    struct Entry
    {
        Entry() = default;
        /** An entry; its display name is the file part of a "folder/file" name (the folder part when the file
            part is empty), else the name itself. */
        Entry (const juce::String& name, bool folder, bool locked);

        juce::String name, displayName;
        bool folder = false;
        bool locked = false;
    };

    /** A top-level entry and the files inside it (none for a file). */
    struct TopEntry : Entry
    {
        TopEntry() = default;
        TopEntry (const Entry& entry)
            : Entry (entry)
        {
        }

        std::vector<Entry> files;
    };

    Rack_FileList() = default;
    virtual ~Rack_FileList() = default;

    /** Reads the number of a numbered name ("012 - Title"); false, with the number untouched, for any other. */
    static bool NumberOf (const juce::String& name, int& number);

    /** Empties the entries (whether the list has folders is kept). */
    void Clear();
    /** Rebuilds the list from a flat list in name order: a folder entry opens a folder, a "folder/file" name goes
        into its folder (opened when it differs from the current one), any other name is a top-level file. */
    void SetFromList (const std::vector<Entry>& flatList);
    /** Inserts a folder in name order unless a top entry has that display name. */
    void AddFolder (const juce::String& name);

    int GetNumEntries() const noexcept { return (int) entries.size(); }
    bool HasFolders() const noexcept { return hasFolders; }

    /** The display name of a top entry; empty when out of range. */
    juce::String GetName (int index) const;
    /** Whether a top entry is a folder; false when out of range. */
    bool IsFolder (int index) const;
    int GetNumFolders() const;
    /** The first top entry with the display name. */
    bool FindEntry (const juce::String& name, int& index) const;
    /** The display names and locked flags of the top entries. */
    void GetTopLevelNames (juce::StringArray& names, juce::BigInteger& locked) const;
    /** The display names and locked flags of the files of a top entry (nothing when out of range). */
    void GetFolderContents (int index, juce::StringArray& names, juce::BigInteger& locked) const;
    /** The index of a file inside a folder, both by display name. */
    bool FindFileInFolder (const juce::String& folderName, const juce::String& fileName, int& index) const;
    /** The first folder whose display name is numbered n. */
    bool FindTopLevelByNumber (int n, juce::String& name) const;
    /** The first file numbered n in the first folder with that display name. */
    bool FindInFolderByNumber (const juce::String& folderName, int n, juce::String& name) const;
    /** The number a new file of a top entry takes (Rack_Utils::NextNumber); 0 when out of range or none is
        numbered. */
    int GetNextNumberInFolder (int index) const;
    /** The number a new folder takes (Rack_Utils::NextNumber, from 1); 1 when none is numbered. */
    int GetNextFolderNumber() const;
    /** Each top entry's display name ("/" appended for a folder), each followed by "folder/" + its files' names. */
    void GetFlatNames (juce::StringArray& names) const;
    /** True when both lists give the same flat names in the same order (flags are not compared). */
    bool IsSameAs (const Rack_FileList& other) const;

private:
    juce::String currentFolder;
    bool hasFolders = false;
    std::vector<TopEntry> entries;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    const std::vector<TopEntry>& GetEntries() const noexcept { return entries; }
};
