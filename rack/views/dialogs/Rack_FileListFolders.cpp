/*
 * Passes the folder dialogs' reads to the wrapped list, turning its out-parameters into return
 * values.
 */
#include "rack/views/dialogs/Rack_FileListFolders.h"

Rack_FileListFolders::Rack_FileListFolders (Rack_FileList& fileList, juce::String topLevel)
    : list (fileList)
    , topLevelName (std::move (topLevel))
{
}

juce::StringArray Rack_FileListFolders::GetTopLevelNames() const
{
    juce::StringArray names;
    // The list's call fills this too, but the folder interface has no place for it.
    juce::BigInteger locked;
    list.GetTopLevelNames (names, locked);
    return names;
}

juce::StringArray Rack_FileListFolders::GetFolderContents (int index) const
{
    juce::StringArray names;
    juce::BigInteger locked;
    list.GetFolderContents (index, names, locked);
    return names;
}
