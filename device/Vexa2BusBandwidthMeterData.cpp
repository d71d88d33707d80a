/*
 * Turns one bus's bandwidth records into three whole percentages for a meter. DeviceUpdate looks
 * at the states of the driver's clients, then builds a fresh Vexa2BusBandwidthList and computes
 * the shares from the chosen entry. Neither the handle nor the list is kept between updates.
 */
#include "Vexa2BusBandwidthMeterData.h"

#include "CVexa2Info.h"
#include "Vexa2BusBandwidthList.h"

#include "platform/vexa2/Vexa2Records.h"

Vexa2BusBandwidthMeterData::Vexa2BusBandwidthMeterData (std::int32_t bus, std::int32_t entry)
    : entryIndex (entry)
    , busId (bus)
{
}

int Vexa2BusBandwidthMeterData::DeviceUpdate (CVexa2Info* handle)
{
    using namespace Vexa2Records;
    // Cleared before the first exit, so a null handle or an index that names no entry shows 0
    // rather than the figures of the last update.
    firstPercent = secondPercent = thirdPercent = 0;

    if (handle == nullptr)
        return 0;

    // While no readable client is in a state other than 1 or 2, the driver's own figure replaces the first share.
    bool useDriverPercent = true;
    std::uint8_t system[SystemInfo::size] {};

    // If the system record cannot be read, no client is looked at and the driver's figure stays in
    // use.
    if (handle->GetSystemInfo (system, SystemInfo::size) == 0)
    {
        const auto clients = readU32 (system, SystemInfo::clientCount);

        for (std::uint32_t i = 0; i < clients; ++i)
        {
            std::uint8_t client[ClientInfo::size] {};

            if (handle->GetClientInfo (i, client, ClientInfo::size) == 0)
            {
                const auto state = readU32 (client, ClientInfo::state);

                if (state != 1 && state != 2)
                    useDriverPercent = false;
            }
        }
    }

    const Vexa2BusBandwidthList list (busId, handle);

    // A bus without members shows 0 even for the total, and the answer is still 1.
    if (list.GetMemberCount() > 0 && entryIndex >= -1 && entryIndex < list.GetMemberCount())
    {
        const auto entry = list.GetEntry (entryIndex);

        if (const double capacity = entry.capacity; capacity != 0)
        {
            // Only this share is rounded: 375 of 1000 gives 38 here, but 37 in the two lines
            // below, which truncate.
            firstPercent = (std::int32_t) (entry.counterC / capacity * 100.0 + 0.5);
            secondPercent = (std::int32_t) (entry.counterD / capacity * 100.0);
            thirdPercent = (std::int32_t) (Vexa2BusBandwidthList::GetFreeBandwidth (entry) / capacity * 100.0);
        }

        if (useDriverPercent)
            firstPercent = (std::int32_t) handle->GetBusBandwidthPercent (1, 0);
    }

    return 1;
}
