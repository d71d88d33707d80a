#pragma once

#include "Vexa2DeviceUpdateCallback.h"

#include <cstdint>

/** What a bandwidth meter shows of one bus: three whole percentages of one entry of the bus's bandwidth list (the
    total, or one member), brought up to date on each DeviceUpdate. */
class Vexa2BusBandwidthMeterData : public Vexa2DeviceUpdateCallback
{
public:
    /** A meter of one bus showing the bus total (entry index -1) or member n (entry index n); all shares 0. */
    Vexa2BusBandwidthMeterData (std::int32_t busId, std::int32_t entryIndex);

    /** Reads the bus's records again and computes the three percentages; answers 0 for a null handle, else 1. */
    int DeviceUpdate (CVexa2Info* handle) override;

private:
    std::int32_t entryIndex;
    std::int32_t busId;
    std::int32_t firstPercent = 0, secondPercent = 0, thirdPercent = 0;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The first percentage: counter C's share of the capacity, rounded; the driver's own bandwidth percent while
        every readable client is in state 1 or 2. */
    std::int32_t GetFirstPercent() const { return firstPercent; }
    /** The second percentage: counter D's share of the capacity. */
    std::int32_t GetSecondPercent() const { return secondPercent; }
    /** The third percentage: the free share of the capacity. */
    std::int32_t GetThirdPercent() const { return thirdPercent; }
};
