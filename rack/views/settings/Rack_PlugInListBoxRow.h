#pragma once

#include "rack/views/widgets/Rack_ListBoxRow.h"

class Rack_PlugInsListBox;
class Rack_TextButton;

/** A row of the plug-in list: the row component of the list box with a "HIDE" or "SHOW" button that toggles
    whether the row's plug-in appears in the rack's plug-in lists. Message thread only. */
class Rack_PlugInListBoxRow : public Rack_ListBoxRow, public juce::Button::Listener
{
public:
    Rack_PlugInListBoxRow (Rack_PlugInsListBox& listBox, int row, bool selected);
    ~Rack_PlugInListBoxRow() override;

    /** "HIDE" while the plug-in is shown, "SHOW" while it is hidden. */
    void UpdateButton();

    void buttonClicked (juce::Button* button) override;
    void parentHierarchyChanged() override { UpdateButton(); }
    void resized() override;

private:
    Rack_PlugInsListBox& plugIns;
    std::unique_ptr<Rack_TextButton> button;

    JUCE_DECLARE_NON_COPYABLE (Rack_PlugInListBoxRow)

public:
    /** Lets tests reach the parts they check; only tests define it. */
    struct TestAccess;
};
