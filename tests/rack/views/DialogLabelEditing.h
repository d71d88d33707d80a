#pragma once

#include "rack/views/dialogs/Rack_DialogLabel.h"

/** Replaces a dialog label's whole text, in its open editor or in the label itself. */
inline void replace (Rack_DialogLabel* label, const juce::String& text)
{
    if (auto* editor = label->getCurrentTextEditor())
        editor->setText (text);
    else
        label->setText (text, juce::dontSendNotification);
}
