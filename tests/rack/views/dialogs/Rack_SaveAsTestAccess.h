/*
 * Exposes the dialog's state and controls to tests straight from its members, without copying
 * them.
 */
#pragma once

#include "rack/views/dialogs/Rack_SaveAs.h"

/** What Rack_SaveAs keeps for its tests. */
struct Rack_SaveAs::TestAccess
{
    Rack_SaveAs& self;

    int GetCurrentFolder() const { return self.currentFolder; }
    Rack_ComboBox& GetFolderChooser() const { return self.folderChooser; }
    Rack_ListBox& GetNameList() const { return self.nameList; }
    const juce::StringArray& GetShownNames() const { return self.shownNames; }
    /* Returned as a pointer because there may be no editor, so test it for null before use. */
    Rack_DialogLabel* GetNameEditor() const { return self.nameEditor.get(); }
    Rack_TextButton& GetNewFolderButton() const { return *self.newFolderButton; }
    Rack_TextButton& GetSaveButton() const { return *self.saveButton; }
};
