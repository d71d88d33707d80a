/*
 * An in-memory folder list that lets dialog tests run without real files. Entries live in one
 * vector, and an entry's position is the index the other methods take, so adding a folder can
 * shift the indices behind it. Both next-number methods rest on the same search for the highest
 * number in a set of names.
 */
#pragma once

#include "platform/paths/Rack_Utils.h"
#include "rack/views/dialogs/Rack_FolderList.h"

#include <vector>

/** A folder list for dialog tests: top-level folders (with files) and files, numbered the way the rack numbers
    snapshots. */
class TestFolderList : public Rack_FolderList
{
public:
    struct Entry
    {
        juce::String name;
        bool folder = false;
        juce::StringArray files;
    };

    TestFolderList (juce::String topLevel, std::vector<Entry> initialEntries)
        : topLevelName (std::move (topLevel))
        , entries (std::move (initialEntries))
    {
    }

    juce::String GetTopLevelName() const override { return topLevelName; }
    int GetNumEntries() const override { return (int) entries.size(); }
    juce::String GetName (int index) const override { return inRange (index) ? entries[(size_t) index].name : ""; }
    bool IsFolder (int index) const override { return inRange (index) && entries[(size_t) index].folder; }

    juce::StringArray GetTopLevelNames() const override
    {
        juce::StringArray names;

        for (const auto& entry : entries)
            names.add (entry.name);

        return names;
    }

    juce::StringArray GetFolderContents (int index) const override
    {
        return inRange (index) ? entries[(size_t) index].files : juce::StringArray();
    }

    /* A name already present, as folder or file, leaves the list unchanged. */
    void AddFolder (const juce::String& name) override
    {
        int index = 0;

        if (FindEntry (name, index))
            return;

        auto place = entries.begin();

        /* Stops at the first entry that sorts after the name, so a sorted list stays sorted: "002
           - B" lands between "001 - A" and "003 - C". The constructor does not sort, so the
           initial entries must come in order. */
        while (place != entries.end() && place->name.compare (name) <= 0)
            ++place;

        entries.insert (place, { name, true, {} });
    }

    /* When nothing matches, index keeps the caller's value. */
    bool FindEntry (const juce::String& name, int& index) const override
    {
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (entries[i].name == name)
            {
                index = (int) i;
                return true;
            }
        }

        return false;
    }

    int GetNextFolderNumber() const override
    {
        juce::StringArray names;

        for (const auto& entry : entries)
            if (entry.folder)
                names.add (entry.name);

        /* Folder numbers start at 1: with no numbered folder, highestNumber gives -1 and the sum 0
           is raised to 1. */
        return juce::jmax (1, highestNumber (names) + 1);
    }

    /* Numbering in a folder starts at 0, as an empty one gives -1 + 1; an index out of range also
       yields 0. */
    int GetNextNumberInFolder (int index) const override
    {
        return inRange (index) ? highestNumber (entries[(size_t) index].files) + 1 : 0;
    }

private:
    bool inRange (int index) const { return index >= 0 && index < (int) entries.size(); }

    static int highestNumber (const juce::StringArray& names)
    {
        /* Stays -1 if no name has a number, so that adding one gives 0. */
        int highest = -1;

        for (const auto& name : names)
        {
            juce::String number, title;

            if (Rack_Utils::SplitNumberedName (name, number, title, false))
                highest = juce::jmax (highest, number.getIntValue());
        }

        return highest;
    }

    juce::String topLevelName;
    std::vector<Entry> entries;
};
