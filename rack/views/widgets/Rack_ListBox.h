#pragma once

#include "rack/views/widgets/Rack_LookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_ListOwner;

/** The rack's scrolling list: its own model over a list of texts that its owner keeps, 60-pixel rows drawn in the
    rack style (frame images or highlight fills, a lock column, an icon column, bold text), everything else asked of
    its owner (Rack_ListOwner). Each visible row carries a transparent Rack_ListBoxRow that scrolls the list when
    dragged and turns clicks into selections. The owner changes its texts and then calls updateContent. Message
    thread only.
*/
class Rack_ListBox : public juce::ListBox, public juce::ListBoxModel
{
public:
    static constexpr int rowHeight = 60;

    /** A list over the owner's texts (neither owned). */
    Rack_ListBox (Rack_ListOwner& owner, const juce::StringArray& texts);
    ~Rack_ListBox() override;

    /** The selected row's text; empty when no row is selected or the row is beyond the texts. */
    juce::String GetSelectedText() const;

    Rack_ListOwner& GetOwner() const noexcept { return owner; }

    /** Draws one row: background, lock column, icon column and text. */
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;

    int getNumRows() override;
    /** A row goes by its text (what screen readers and test tools see); rows beyond the texts by none. */
    juce::String getNameForRow (int row) override;
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;

    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;

    bool framedRows = false; ///< rows drawn with frame images instead of fills
    bool upperCase = false;  ///< row texts shown in capitals
    Rack_LookAndFeel::TextSize textSize = Rack_LookAndFeel::TextSize::button; ///< the rack font size of the row texts

private:
    Rack_ListOwner& owner;
    const juce::StringArray& texts;

    JUCE_DECLARE_NON_COPYABLE (Rack_ListBox)
};
