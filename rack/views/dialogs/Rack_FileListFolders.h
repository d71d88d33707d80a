#pragma once

#include "rack/client/Rack_FileList.h"
#include "rack/views/dialogs/Rack_FolderList.h"

/** The save-as and move dialogs' view of a rack file list (snapshots or presets): every read and new folder goes
    to the list it wraps, which must outlive this. */
class Rack_FileListFolders : public Rack_FolderList
{
public:
    Rack_FileListFolders (Rack_FileList& list, juce::String topLevelName);

    juce::String GetTopLevelName() const override { return topLevelName; }
    int GetNumEntries() const override { return list.GetNumEntries(); }
    juce::String GetName (int index) const override { return list.GetName (index); }
    bool IsFolder (int index) const override { return list.IsFolder (index); }
    juce::StringArray GetTopLevelNames() const override;
    juce::StringArray GetFolderContents (int index) const override;
    void AddFolder (const juce::String& name) override { list.AddFolder (name); }
    bool FindEntry (const juce::String& name, int& index) const override { return list.FindEntry (name, index); }
    int GetNextFolderNumber() const override { return list.GetNextFolderNumber(); }
    int GetNextNumberInFolder (int index) const override { return list.GetNextNumberInFolder (index); }

private:
    Rack_FileList& list;
    juce::String topLevelName;
};
