#pragma once

#include "ui/widgets/VexaAudioMeterCompBase.h"

/** What VexaAudioMeterCompBase keeps for its tests. */
struct VexaAudioMeterCompBase::TestAccess
{
    VexaAudioMeterCompBase& self;

    float getLevel() const { return self.getLevel(); }
    float getPeak() const { return self.getPeak(); }
};
