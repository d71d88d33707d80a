/*
 * Adds the show/hide button to a list row and passes clicks to the list box, which owns the shown
 * state. The row keeps no copy, so UpdateButton must run after a change of that state or of the
 * row number.
 */
#include "Rack_PlugInListBoxRow.h"

#include "rack/views/settings/Rack_PlugInsListBox.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"

Rack_PlugInListBoxRow::Rack_PlugInListBoxRow (Rack_PlugInsListBox& listBox, int row, bool selected)
    : Rack_ListBoxRow (listBox, row, selected)
    , plugIns (listBox)
{
    button = std::make_unique<Rack_TextButton> ("HIDE");
    button->font = Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::small, Rack_LookAndFeel::TextStyle::bold);
    button->setWantsKeyboardFocus (false);
    button->addListener (this);
    addAndMakeVisible (*button);
}

Rack_PlugInListBoxRow::~Rack_PlugInListBoxRow()
{
    button->removeListener (this);
}

void Rack_PlugInListBoxRow::UpdateButton()
{
    button->setButtonText (plugIns.IsShown (GetRow()) ? "HIDE" : "SHOW");
}

void Rack_PlugInListBoxRow::buttonClicked (juce::Button*)
{
    plugIns.ToggleShown (GetRow());
}

void Rack_PlugInListBoxRow::resized()
{
    // Leaves 14 pixels above and below: a row 60 high gets a button 32 high.
    button->setBounds (10, 14, 60, getHeight() - 28);
}
