/*
 * Paints pop-up menus by setting the menu colours once at construction and leaving nearly all
 * drawing to LookAndFeel_V2. Separators are the exception: they are drawn here as a line, while
 * every other item goes on to the base class. The font height given to the constructor is kept
 * unchanged and takes effect each time a menu asks for its font.
 */
#include "ui/look/VexaPopupLookAndFeel.h"

#include "ui/look/VexaLookAndFeel.h"

using namespace juce;

VexaPopupLookAndFeel::VexaPopupLookAndFeel (float newFontHeight)
    : fontHeight (newFontHeight)
{
    const auto gold = VexaLookAndFeel::getHighlightColour();
    setColour (PopupMenu::backgroundColourId, Colours::black);
    setColour (PopupMenu::textColourId, gold);
    setColour (PopupMenu::highlightedTextColourId, Colours::black);
    setColour (PopupMenu::highlightedBackgroundColourId, gold);
}

void VexaPopupLookAndFeel::drawPopupMenuItem (Graphics& g, const Rectangle<int>& area, bool isSeparator, bool isActive,
                                              bool isHighlighted, bool isTicked, bool hasSubMenu, const String& text,
                                              const String& shortcutKeyText, const Drawable* icon,
                                              const Colour* textColour)
{
    if (isSeparator)
    {
        // The halving is done in floats, so the line stays centred for odd heights: an item at y
        // 10 with height 25 gets its line at 22.5.
        const auto y = (float) area.getY() + (float) area.getHeight() / 2.0f;
        g.setColour (VexaLookAndFeel::getHighlightColour());
        g.drawLine ((float) area.getX() + 5.5f, y, (float) area.getRight() - 5.5f, y);
        return;
    }
    LookAndFeel_V2::drawPopupMenuItem (g, area, false, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                       shortcutKeyText, icon, textColour);
}

Font VexaPopupLookAndFeel::getPopupMenuFont()
{
    auto font = VexaLookAndFeel::getArialFont();
    // Any height of 4 or less, zero and negative values included, keeps the font just as
    // getArialFont returns it.
    return fontHeight > 4.0f ? font.withHeight (fontHeight) : font;
}

void VexaPopupLookAndFeel::getIdealPopupMenuItemSize (const String& text, bool isSeparator, int standardMenuItemHeight,
                                                      int& idealWidth, int& idealHeight)
{
    // A separator keeps the room of a text item, so menus with separators keep an even rhythm.
    LookAndFeel_V2::getIdealPopupMenuItemSize (isSeparator ? String ("DmyTxt") : text, false, standardMenuItemHeight,
                                               idealWidth, idealHeight);
}
