/*
 * Sets the popup menu font to the text font at height 12.
 */
#include "ui/settings/VexaKorvalaSettingsDialogLookAndFeel.h"

juce::Font VexaKorvalaSettingsDialogLookAndFeel::getPopupMenuFont()
{
    return getTextFont().withHeight (12.0f);
}
