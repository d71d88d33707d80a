/*
 * Forwards each call to the units in use at that moment, so a returned list or sequencer must not
 * be kept beyond its run. Outside a run, even a plain query creates the closed set if none exists
 * yet.
 */
#include "mixer/devices/MixerServerDevices.h"

#include "mixer/devices/ServerUnits.h"

CVexa2InfoDebugProxy* MixerServer::AcquireDriverRef (bool kind)
{
    return ServerUnits::InUse().AcquireDriverRef (kind);
}

int MixerServer::ReleaseDriverRef (CVexa2InfoDebugProxy* proxy)
{
    return ServerUnits::InUse().ReleaseDriverRef (proxy);
}

CVexa2InfoDebugProxy* MixerServer::GetDriverRef()
{
    return ServerUnits::InUse().GetDriverRef();
}

MixerDeviceList& MixerServer::GetDeviceList()
{
    return ServerUnits::InUse().GetDeviceList();
}

IdentifyLEDSequencer& MixerServer::GetIdentifySequencer()
{
    return ServerUnits::InUse().GetIdentifySequencer();
}

void MixerServer::IdentifyDevice (uint64_t hardwareId)
{
    GetIdentifySequencer().Start (hardwareId);
}
