/*
 * Turns a flat, name-ordered list into top-level entries that each hold their own files, and
 * answers lookups on them by index, display name or number. SetFromList rebuilds everything and
 * AddFolder slots in a single folder; the lookups only read the entries those two leave behind. An
 * index handed out by a lookup is a position in the current entries, so it goes stale once the
 * list is rebuilt, cleared or given another folder.
 */
#include "Rack_FileList.h"

#include "platform/paths/Rack_Utils.h"

#include <juce_events/juce_events.h>

#include <algorithm>

bool Rack_FileList::NumberOf (const juce::String& name, int& number)
{
    juce::String numberText, title;

    if (! Rack_Utils::SplitNumberedName (name, numberText, title, false))
        return false;

    // The digits are read as decimal, so leading zeros don't matter: "012" gives 12.
    number = numberText.getIntValue();
    return true;
}

Rack_FileList::Entry::Entry (const juce::String& entryName, bool isFolder, bool isLocked)
    : name (entryName)
    , displayName (entryName)
    , folder (isFolder)
    , locked (isLocked)
{
    juce::String folderPart, filePart;

    // "Kits/Snare" shows as "Snare", while "Kits/" has no file part and shows as "Kits".
    if (Rack_Utils::SplitFolderAndName (entryName, folderPart, filePart))
        displayName = filePart.isNotEmpty() ? filePart : folderPart;
}

void Rack_FileList::Clear()
{
    currentFolder.clear();
    entries.clear();
}

void Rack_FileList::SetFromList (const std::vector<Entry>& flatList)
{
    hasFolders = false;
    entries.clear();
    currentFolder.clear();
    // An index, not a pointer, because adding entries can reallocate the vector.
    int current = -1; // index of the folder entry files go into

    for (const auto& entry : flatList)
    {
        juce::String folderPart, filePart;

        if (entry.folder)
        {
            entries.emplace_back (Entry (entry.name, true, entry.locked));
            hasFolders = true;
            // Names that follow with this folder part join this entry instead of opening a second
            // one.
            currentFolder = entry.name;
            current = (int) entries.size() - 1;
        }
        else if (! Rack_Utils::SplitFolderAndName (entry.name, folderPart, filePart))
        {
            // The current folder stays open across a top-level file: "Kits/A", "Loose", "Kits/B"
            // still gives one "Kits" holding A and B.
            entries.emplace_back (Entry (entry.name, false, entry.locked));
        }
        else
        {
            hasFolders = true;

            // A name with an empty folder part opens a folder of that (empty) name like any other.
            if (folderPart != currentFolder || current < 0)
            {
                // Only the latest folder is compared, so the names of one folder must not be split
                // by another folder. "A/x", "B/y", "A/z" would give two entries named "A", and
                // FindEntry reaches just the first.
                currentFolder = folderPart;
                // A folder opened by a file name takes its locked flag from that first file.
                entries.emplace_back (Entry (folderPart, true, entry.locked));
                current = (int) entries.size() - 1;
            }

            // A bare "Kits/" opens the folder and adds nothing to it.
            if (filePart.isNotEmpty())
                entries[(size_t) current].files.emplace_back (filePart, false, entry.locked);
        }
    }
}

void Rack_FileList::AddFolder (const juce::String& name)
{
    int existing = 0;

    if (FindEntry (name, existing))
        return;

    // The folder goes before the first display name that sorts after it, or at the end when there
    // is none: adding "B" to "A", "C" puts it at index 1 and moves "C" to 2. The comparison
    // regards case, so "b" lands after "Z".
    const auto after = std::find_if (entries.begin(), entries.end(),
                                     [&] (const TopEntry& e) { return e.displayName.compare (name) > 0; });
    entries.insert (after, TopEntry (Entry (name, true, false)));
    hasFolders = true;
}

juce::String Rack_FileList::GetName (int index) const
{
    return juce::isPositiveAndBelow (index, (int) entries.size()) ? entries[(size_t) index].displayName
                                                                  : juce::String();
}

bool Rack_FileList::IsFolder (int index) const
{
    return juce::isPositiveAndBelow (index, (int) entries.size()) && entries[(size_t) index].folder;
}

int Rack_FileList::GetNumFolders() const
{
    return (int) std::count_if (entries.begin(), entries.end(), [] (const TopEntry& e) { return e.folder; });
}

bool Rack_FileList::FindEntry (const juce::String& name, int& index) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].displayName == name)
        {
            index = (int) i;
            return true;
        }

    // The index keeps the caller's value when nothing matches.
    return false;
}

void Rack_FileList::GetTopLevelNames (juce::StringArray& names, juce::BigInteger& locked) const
{
    names.clear();
    locked.clear();

    for (size_t i = 0; i < entries.size(); ++i)
    {
        names.add (entries[i].displayName);
        // Bit i belongs to the name at position i, so both outputs must be filled in step.
        locked.setBit ((int) i, entries[i].locked);
    }
}

void Rack_FileList::GetFolderContents (int index, juce::StringArray& names, juce::BigInteger& locked) const
{
    // Clearing comes before the range check, so a bad index gives empty results and not those of
    // an earlier call.
    names.clear();
    locked.clear();

    if (! juce::isPositiveAndBelow (index, (int) entries.size()))
        return;

    const auto& files = entries[(size_t) index].files;

    for (size_t i = 0; i < files.size(); ++i)
    {
        names.add (files[i].displayName);
        locked.setBit ((int) i, files[i].locked);
    }
}

bool Rack_FileList::FindFileInFolder (const juce::String& folderName, const juce::String& fileName, int& index) const
{
    int folder = 0;

    if (! FindEntry (folderName, folder))
        return false;

    const auto& files = entries[(size_t) folder].files;

    for (size_t i = 0; i < files.size(); ++i)
        if (files[i].displayName == fileName)
        {
            index = (int) i;
            return true;
        }

    return false;
}

bool Rack_FileList::FindTopLevelByNumber (int n, juce::String& name) const
{
    // Numbers are compared by value, so 12 finds a folder numbered "012". Top-level files are
    // passed over even when their number matches.
    for (const auto& entry : entries)
        if (int number = 0; entry.folder && NumberOf (entry.displayName, number) && number == n)
        {
            name = entry.displayName;
            return true;
        }

    return false;
}

bool Rack_FileList::FindInFolderByNumber (const juce::String& folderName, int n, juce::String& name) const
{
    for (const auto& entry : entries)
    {
        if (! entry.folder || entry.displayName != folderName)
            continue;

        for (const auto& file : entry.files)
            if (int number = 0; NumberOf (file.displayName, number) && number == n)
            {
                name = file.displayName;
                return true;
            }

        // The search ends with the first folder of that name, even if a later one of the same name
        // has the number.
        return false;
    }

    return false;
}

int Rack_FileList::GetNextNumberInFolder (int index) const
{
    if (! juce::isPositiveAndBelow (index, (int) entries.size()))
        return 0;

    juce::Array<int> taken;

    // Files without a number add nothing, so they don't affect the result.
    for (const auto& file : entries[(size_t) index].files)
        if (int number = 0; NumberOf (file.displayName, number))
            taken.add (number);

    return Rack_Utils::NextNumber (taken);
}

int Rack_FileList::GetNextFolderNumber() const
{
    // Folder numbers start at 1.
    juce::Array<int> taken { 0 };

    // The 0 already in the list counts as a taken number, which makes the first folder 1 where the
    // first file of a folder gets 0.
    for (const auto& entry : entries)
        if (int number = 0; entry.folder && NumberOf (entry.displayName, number))
            taken.add (number);

    return Rack_Utils::NextNumber (taken);
}

void Rack_FileList::GetFlatNames (juce::StringArray& names) const
{
    names.clear();

    for (const auto& entry : entries)
    {
        // The slash keeps a folder "A" apart from a top-level file "A", so IsSameAs sees a change
        // from one to the other even when the folder is empty.
        const auto shown = entry.folder ? entry.displayName + "/" : entry.displayName;
        names.add (shown);

        for (const auto& file : entry.files)
            names.add (shown + file.displayName);
    }
}

bool Rack_FileList::IsSameAs (const Rack_FileList& other) const
{
    juce::StringArray mine, theirs;
    GetFlatNames (mine);
    other.GetFlatNames (theirs);
    return mine == theirs;
}
