/*
 * Gives tests the meter's segment and level frame counts by asking the live component on each
 * call, caching neither.
 */
#pragma once

#include "ui/widgets/VexaAudioMeterDigitalCompBase.h"

/** What VexaAudioMeterDigitalCompBase keeps for its tests. */
struct VexaAudioMeterDigitalCompBase::TestAccess
{
    VexaAudioMeterDigitalCompBase& self;

    int getSegmentCount() const { return self.getSegmentCount(); }
    int getLevelFrameCount() const { return self.getLevelFrameCount(); }
};
