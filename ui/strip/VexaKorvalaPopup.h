#pragma once

#include "ui/strip/VexaKorvalaComboBox.h"

class VexaKorvalaPopupListener;

/** A strip combo box that holds no items: it shows one text (the current choice, set by the owner), and a
    click opens a menu that the listener fills at that moment; the chosen id goes back to the listener. It takes
    no keyboard choice. */
class VexaKorvalaPopup : public VexaKorvalaComboBox
{
public:
    using VexaKorvalaComboBox::VexaKorvalaComboBox;

    /** The owner (not owned); null until set. */
    VexaKorvalaPopupListener* listener = nullptr;

    /** The menu the chooser would show now, in the box's look, filled by the listener; empty while the box is
        disabled or has no listener. */
    juce::PopupMenu createMenu();

    /** How the menu is shown: under the box, at least as wide, one column, items as high as the box within
        12 to 24 pixels, item 1 kept visible. */
    juce::PopupMenu::Options createMenuOptions();

    /** Opens the menu and returns; a choice made in it later goes to the listener. Does nothing while the box is
        disabled or has no listener. */
    void showChooser();

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    bool keyPressed (const juce::KeyPress&) override { return false; }

private:
    bool canOpen() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaKorvalaPopup)
};
