/*
 * Gives tests a view into one existing fader by passing each call to the member of the same name.
 * As a nested struct it has a member's access rights, so those members need not be public.
 */
#pragma once

#include "ui/blocks/KorvalaInputFader.h"

/** What KorvalaInputFader keeps for its tests. */
struct KorvalaInputFader::TestAccess
{
    /* Held by reference, not owned: the fader must outlive this object. */
    KorvalaInputFader& self;

    const FaderScale* getScale() const { return self.getScale(); }
    InputPanKnob* getPanKnob() const { return self.getPanKnob(); }
    InputPanKnob* getLeftPanKnob() const { return self.getLeftPanKnob(); }
    InputPanKnob* getRightPanKnob() const { return self.getRightPanKnob(); }
    juce::ImageStripButton& getMuteButton() { return self.getMuteButton(); }
    juce::ImageStripButton& getSoloButton() { return self.getSoloButton(); }
    InputFaderSlider& getFader() { return self.getFader(); }
    VexaAudioMeterDigitalComp& getMonoMeter() { return self.getMonoMeter(); }
    VexaAudioMeterDigitalComp& getLeftMeter() { return self.getLeftMeter(); }
    VexaAudioMeterDigitalComp& getRightMeter() { return self.getRightMeter(); }
    juce::Label& getFaderLabel() { return self.getFaderLabel(); }
    juce::Label& getMeterLabel() { return self.getMeterLabel(); }
};
