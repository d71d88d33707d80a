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

    const juce::Component::SafePointer<VexaKorvalaPopup> self (this);
    const auto chosen = createMenu().showMenu (createMenuOptions());

    if (self != nullptr && chosen != 0 && listener != nullptr)
        listener->popupMenuItemChosen (this, chosen);
}

void VexaKorvalaPopup::mouseDown (const juce::MouseEvent&)
{
    showChooser();
}
