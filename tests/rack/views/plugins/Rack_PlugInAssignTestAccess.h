/*
 * Lets tests work the assign section as a user would, by selecting rows and clicking buttons, and
 * compare the names behind the lists. A test looks a name up in the string arrays and passes the
 * index to the matching list, so the two have to keep the same order. The section is held by
 * reference and has to outlive this object.
 */
#pragma once

#include "rack/views/plugins/Rack_PlugInAssign.h"

/** What Rack_PlugInAssign keeps for its tests. */
struct Rack_PlugInAssign::TestAccess
{
    Rack_PlugInAssign& self;

    Rack_SeeThroughContainer* GetContainer() const noexcept { return self.GetContainer(); }
    Rack_ListBox& GetCategoryList() const noexcept { return self.GetCategoryList(); }
    Rack_ListBox& GetPlugInList() const noexcept { return self.GetPlugInList(); }
    Rack_ListBox& GetPresetList() const noexcept { return self.GetPresetList(); }
    Rack_ListBox& GetSubFolderList() const noexcept { return self.GetSubFolderList(); }
    Rack_TextButton& GetButton (int index) const { return self.GetButton (index); }
    const juce::StringArray& GetCategoryNames() const noexcept { return self.GetCategoryNames(); }
    const juce::StringArray& GetPlugInNames() const noexcept { return self.GetPlugInNames(); }
    const juce::StringArray& GetPresetNames() const noexcept { return self.GetPresetNames(); }
};
