#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A menu item of several lines of text that cannot be chosen: a note at the foot of a menu. The text is the
    component's name; lines are separated by "\n". */
class VexaMultiLineCustomPopupItem : public juce::PopupMenu::CustomComponent
{
public:
    explicit VexaMultiLineCustomPopupItem (const juce::String& text);

    /** As wide as the widest line plus the menu's margins, and one standard item height per line. */
    void getIdealSize (int& idealWidth, int& idealHeight) override;
    /** The lines in the menu's bold face and header colour, aligned to the bottom left. */
    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaMultiLineCustomPopupItem)
};
