#pragma once

#include "rack/client/Rack_FileList.h"
#include "rack/views/dialogs/Rack_FileListFolders.h"

/** A copy of a rack file list with the save-as and move dialogs' view of it, shared by a dialog and its completion:
    the dialog reads it and adds new folders to it, and it lives on for as long as either needs it, whatever
    happens meanwhile to the list it was copied from. */
struct Rack_ListedFolders
{
    Rack_ListedFolders (const Rack_FileList& original, const juce::String& topLevelName)
        : list (original)
        , folders (list, topLevelName)
    {
    }

    Rack_FileList list;
    Rack_FileListFolders folders;

    JUCE_DECLARE_NON_COPYABLE (Rack_ListedFolders)
};
