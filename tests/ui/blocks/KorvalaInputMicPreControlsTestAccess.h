/*
 * Lets tests drive the controls through the same objects the component uses, since the results are
 * references to what its own getters return, with nothing cached here. Being nested, the struct
 * may call members that are not public.
 */
#pragma once

#include "ui/blocks/KorvalaInputMicPreControls.h"

/** What KorvalaInputMicPreControls keeps for its tests. */
struct KorvalaInputMicPreControls::TestAccess
{
    /* Must be bound when the struct is created, as a reference cannot be reseated; use one access
       object per component. */
    KorvalaInputMicPreControls& self;

    juce::ImageKnob& getCurrentGainKnob() { return self.getCurrentGainKnob(); }
    juce::ImageKnob& getNormalGainKnob() { return self.getNormalGainKnob(); }
    juce::ImageKnob& getSelectedGainKnob() { return self.getSelectedGainKnob(); }
    juce::ImageKnob& getCustomGainKnob() { return self.getCustomGainKnob(); }
    juce::ImageKnob& getCustomSelectedGainKnob() { return self.getCustomSelectedGainKnob(); }
    juce::ImageStripButton& getMicLineButton() { return self.getMicLineButton(); }
    juce::ImageStripButton& getHiZIndicator() { return self.getHiZIndicator(); }
    juce::ImageStripButton& getLowCutButton() { return self.getLowCutButton(); }
    juce::ImageStripButton& getPhantomButton() { return self.getPhantomButton(); }
    juce::ImageStripButton& getPadButton() { return self.getPadButton(); }
    juce::ImageStripButton& getPhaseButton() { return self.getPhaseButton(); }
    juce::ImageStripButton& getLinkButton() { return self.getLinkButton(); }
    juce::Label& getGainLabel() { return self.getGainLabel(); }
};
