/*
 * Sizes and draws a note inside a popup menu, using the component's name as its text.
 */
#include "ui/blocks/VexaMultiLineCustomPopupItem.h"

// Passing false turns off automatic triggering, so a click on the note does not choose it.
VexaMultiLineCustomPopupItem::VexaMultiLineCustomPopupItem (const juce::String& text)
    : juce::PopupMenu::CustomComponent (false)
{
    setName (text);
}

void VexaMultiLineCustomPopupItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    auto& lookAndFeel = getLookAndFeel();
    lookAndFeel.getIdealPopupMenuItemSize (getName(), false, 0, idealWidth, idealHeight);

    const auto font = lookAndFeel.getPopupMenuFont();
    const auto lines = juce::StringArray::fromLines (getName());
    // Room for both sides: a font height of 20 gives 26 a side, 52 in all.
    const int margin = 2 * juce::roundToInt (1.3f * font.getHeight());
    int widest = 0;

    for (const auto& line : lines)
        widest = juce::jmax (widest, font.getStringWidth (line) + margin);

    // The look-and-feel's width is replaced, but its height is kept as the height of one line:
    // three lines at 20 give 60. Empty text has no lines and still gets one line's height.
    idealWidth = widest;
    idealHeight *= juce::jmax (1, lines.size());
}

void VexaMultiLineCustomPopupItem::paint (juce::Graphics& g)
{
    g.setFont (getLookAndFeel().getPopupMenuFont().boldened());
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    g.drawFittedText (getName(), 12, 0, getWidth() - 16, juce::roundToInt (0.8f * (float) getHeight()),
                      juce::Justification::bottomLeft, 1, 0.7f);
}
