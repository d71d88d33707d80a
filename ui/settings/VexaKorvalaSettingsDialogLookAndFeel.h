#pragma once

#include "ui/look/VexaLookAndFeel.h"

/** The look of the settings window: the application's look with the drop-down lists of its combo boxes in the
    text face at height 12. */
class VexaKorvalaSettingsDialogLookAndFeel : public VexaLookAndFeel
{
public:
    juce::Font getPopupMenuFont() override;
};
