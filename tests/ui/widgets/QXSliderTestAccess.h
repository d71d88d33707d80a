#pragma once

#include "ui/widgets/QXSlider.h"

/** What QXSlider keeps for its tests. */
struct juce::QXSlider::TestAccess
{
    QXSlider& self;

    void setSteps (double fineStep, double coarseStep) { self.setSteps (fineStep, coarseStep); }
};
