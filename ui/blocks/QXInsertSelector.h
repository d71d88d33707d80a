#pragma once

#include "ui/widgets/Filmstrip.h"

class KorvalaInsert;

/** The name button of an insert slot: a two-frame plate (frame 1 normal, frame 0 pressed) with the plug-in's
    short name in gold. A press hands itself to the slot, which opens the editor or the slot's menu; a press on
    the arrow at the left edge always asks for the menu. */
class QXInsertSelector : public juce::ImageButton
{
public:
    /** Presses within this many pixels of the left edge are on the arrow. */
    static constexpr int arrowWidth = 9;

    QXInsertSelector (KorvalaInsert& owner, const juce::String& name);

    void mouseDown (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    KorvalaInsert& owner;
    juce::Filmstrip::Ptr filmstrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QXInsertSelector)
};
