/*
 * Forwards parameter writes to the shared driver client and hands back its result. Each operation
 * tests the pointer itself and answers CVexa2Info::noDriver when there is no client. The client is
 * not owned, so it must outlive the last call made through the proxy.
 */
#include "mixer/devices/CVexa2InfoDebugProxy.h"

#include "device/CVexa2Info.h"

CVexa2InfoDebugProxy::CVexa2InfoDebugProxy (CVexa2Info* driver)
    : info (driver)
{
}

int32_t CVexa2InfoDebugProxy::SetDeviceParam (int64_t hardwareId, uint32_t parameter, uint32_t value)
{
    // The cast keeps all 64 bits, so an id with its top bit set, negative here, reaches the client
    // with the same pattern.
    return info != nullptr ? info->SetDeviceParam ((uint64_t) hardwareId, parameter, value) : CVexa2Info::noDriver;
}

int32_t CVexa2InfoDebugProxy::SetChannelParam (int64_t hardwareId, uint32_t channel, uint32_t parameter, uint32_t value)
{
    return info != nullptr ? info->SetChannelParam ((uint64_t) hardwareId, channel, parameter, value)
                           : CVexa2Info::noDriver;
}

int32_t CVexa2InfoDebugProxy::SetMixerBusParams (int64_t hardwareId, uint32_t channel, const int32_t* busIds,
                                                 uint32_t count, const int32_t* sides, const float* values)
{
    return info != nullptr ? info->SetMixerBusParams ((uint64_t) hardwareId, channel, busIds, count, sides, values)
                           : CVexa2Info::noDriver;
}

int32_t CVexa2InfoDebugProxy::SetDeviceSampleRate (int64_t hardwareId, uint32_t value)
{
    return info != nullptr ? info->SetDeviceSampleRate ((uint64_t) hardwareId, value) : CVexa2Info::noDriver;
}
