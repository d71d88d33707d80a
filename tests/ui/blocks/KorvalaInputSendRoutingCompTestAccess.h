/*
 * Each call goes straight to the component, so tests see its state at that moment.
 */
#pragma once

#include "ui/blocks/KorvalaInputSendRoutingComp.h"

/** What KorvalaInputSendRoutingComp keeps for its tests. */
struct KorvalaInputSendRoutingComp::TestAccess
{
    KorvalaInputSendRoutingComp& self;

    /* A reference to what the component returns, not a snapshot; copy the row to compare it before
       and after a change. */
    const SendDestinationRow& getCurrentRow() const { return self.getCurrentRow(); }
    VexaKorvalaComboBox* getSelector() const { return self.getSelector(); }
    juce::ImageKnob* getPanKnob() const { return self.getPanKnob(); }
    KorvalaFader* getLevelFader() const { return self.getLevelFader(); }
    juce::ImageStripButton* getEnableButton() const { return self.getEnableButton(); }
    VexaDigitalMeterSmall* getLeftMeter() const { return self.getLeftMeter(); }
    VexaDigitalMeterSmall* getRightMeter() const { return self.getRightMeter(); }
};
