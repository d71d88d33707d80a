#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class VexaKorvalaPopup;

/** The owner of a VexaKorvalaPopup: fills its menu when it opens and gets the chosen item. */
class VexaKorvalaPopupListener
{
public:
    virtual ~VexaKorvalaPopupListener() = default;

    /** Adds the items to show. */
    virtual void fillPopupMenu (VexaKorvalaPopup* popup, juce::PopupMenu& menu) = 0;

    /** Called with the id of the chosen item (never 0). */
    virtual void popupMenuItemChosen (VexaKorvalaPopup* popup, int itemId) = 0;
};
