#pragma once

#include "ui/widgets/VexaAudioMeterLevelWarperBase.h"

/** A linear dB scale: every level shows as itself. */
class VexaAudioMeterLevelWarperNone : public VexaAudioMeterLevelWarperBase
{
public:
    using VexaAudioMeterLevelWarperBase::VexaAudioMeterLevelWarperBase;

    float warp (float db) const override;
};
