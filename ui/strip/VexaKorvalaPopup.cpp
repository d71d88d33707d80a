/*
 * Uses the combo box as a button for a menu that is built anew at each press. showChooser has the
 * listener fill the menu, shows it without waiting, and passes the chosen id to the listener
 * later. The choice is not stored here.
 */
#include "ui/strip/VexaKorvalaPopup.h"

#include "ui/strip/VexaKorvalaPopupListener.h"

bool VexaKorvalaPopup::canOpen() const
{
    return listener != nullptr && isEnabled();
}

juce::PopupMenu VexaKorvalaPopup::createMenu()
{
    juce::PopupMenu menu;

    if (! canOpen())
        return menu;

    menu.setLookAndFeel (&getComboLookAndFeel());
    listener->fillPopupMenu (this, menu);
    return menu;
}

juce::PopupMenu::Options VexaKorvalaPopup::createMenuOptions()
{
    return juce::PopupMenu::Options()
        .withTargetComponent (this)
        .withItemThatMustBeVisible (1)
        .withMinimumWidth (getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (juce::jlimit (12, 24, getHeight()));
}

void VexaKorvalaPopup::showChooser()
{
    if (! canOpen())
        return;

    // The menu shows without a loop of its own: a click carried out inside a message returns at once.
    createMenu().showMenuAsync (createMenuOptions(),
                                [self = juce::Component::SafePointer<VexaKorvalaPopup> (this)] (int chosen)
                                {
                                    // The box may be gone or its listener cleared by the time the
                                    // menu closes, so both are tested again. An id of 0 means the
                                    // menu was dismissed without a choice.
                                    if (self != nullptr && chosen != 0 && self->listener != nullptr)
                                        self->listener->popupMenuItemChosen (self.getComponent(), chosen);
                                });
}

void VexaKorvalaPopup::mouseDown (const juce::MouseEvent&)
{
    showChooser();
}
