#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_HoverPopup;

/** What a Rack_HoverPopup asks of its owner: the list it opens, the current choice and the names of the items. */
class Rack_HoverPopupOwner
{
public:
    virtual ~Rack_HoverPopupOwner() = default;

    /** Fills the menu with the popup's items (ids above 0); called each time the list is needed. */
    virtual void FillPopupMenu (Rack_HoverPopup& popup, juce::PopupMenu& menu) = 0;
    /** The user or an automation client chose an item. */
    virtual void PopupItemChosen (Rack_HoverPopup& popup, int itemId) = 0;
    /** The id of the current choice. */
    virtual int GetCurrentItemId (Rack_HoverPopup& popup) = 0;
    /** The text that names an item for automation. */
    virtual juce::String GetItemText (Rack_HoverPopup& popup, int itemId) = 0;
};
