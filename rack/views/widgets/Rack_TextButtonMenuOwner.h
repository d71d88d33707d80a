#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_TextButton;

/** Fills and answers the popup menu a toggled-on Rack_TextButton opens on mouse down. */
class Rack_TextButtonMenuOwner
{
public:
    virtual ~Rack_TextButtonMenuOwner() = default;
    /** Adds the items of the button's menu. */
    virtual void FillMenu (Rack_TextButton& button, juce::PopupMenu& menu) = 0;
    /** The item chosen (0 when the menu was dismissed). */
    virtual void MenuItemChosen (Rack_TextButton& button, int itemId) = 0;
};
