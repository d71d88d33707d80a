#pragma once

#include "ui/widgets/VexaAudioMeterLevelWarperBase.h"

/** A scale of straight sections between breakpoints at -60, -38, -20, -15, -10, -5 and 0 dB, each of the six segments
    taking one sixth of the meter; below -60 dB gives -60, 0 dB and above give 0. */
class VexaAudioMeterLevelWarperSimple : public VexaAudioMeterLevelWarperBase
{
public:
    using VexaAudioMeterLevelWarperBase::VexaAudioMeterLevelWarperBase;

    float warp (float db) const override;
};
