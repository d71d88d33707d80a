/*
 * Lets tests read the three percentages of a meter through a const reference, so the meter must
 * outlive it.
 */
#pragma once

#include "device/Vexa2BusBandwidthMeterData.h"

/** What Vexa2BusBandwidthMeterData keeps for its tests. */
struct Vexa2BusBandwidthMeterData::TestAccess
{
    const Vexa2BusBandwidthMeterData& self;

    std::int32_t GetFirstPercent() const { return self.GetFirstPercent(); }
    std::int32_t GetSecondPercent() const { return self.GetSecondPercent(); }
    std::int32_t GetThirdPercent() const { return self.GetThirdPercent(); }
};
