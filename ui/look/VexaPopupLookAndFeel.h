#pragma once

#include "platform/desktop/X11Bell.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the strips' small pop-up menus: gold text on black, gold separators, "Arial" at the height the
    menu asks for. */
class VexaPopupLookAndFeel : public juce::LookAndFeel_V2
{
public:
    /** A height above 4 replaces the default menu font height of 14. */
    explicit VexaPopupLookAndFeel (float fontHeight);

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void playAlertSound() override { X11Bell::ring(); }
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

private:
    float fontHeight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaPopupLookAndFeel)
};
