#pragma once

#include "ui/widgets/VexaBezeledLabel.h"

/** The session-tempo field: a bezelled label whose editor starts from the root's tempo with three decimals (the
    label itself shows one). Its owner judges the typed text. */
class VexaTempoLabel : public VexaBezeledLabel
{
public:
    using VexaBezeledLabel::VexaBezeledLabel;

    /** A number as fixed-point text with a number of decimals, rounded half up on the magnitude (120 with one
        decimal is "120.0", 98.76 is "98.8"). */
    static juce::String formatFixed (double value, int decimals);

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaTempoLabel)
};
