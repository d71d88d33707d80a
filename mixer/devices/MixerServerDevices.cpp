#include "mixer/devices/MixerServerDevices.h"

#include "device/CVexa2Info.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/devices/IdentifyLEDSequencer.h"
#include "mixer/devices/MixerDeviceList.h"

#include <juce_events/juce_events.h>

#include <memory>

namespace
{
// The shared driver client behind the one proxy the mixer objects use. This state, the device list and the LED
// sequencer are never destroyed, as the tree is not (MixerServerTree.cpp): the mixer server's stop releases them.
struct DriverState
{
    std::unique_ptr<CVexa2InfoDebugProxy> proxy;
    CVexa2Info* driver = nullptr;
};

DriverState& getDriverState()
{
    static auto& state = *new DriverState();
    return state;
}
} // namespace

CVexa2InfoDebugProxy* MixerServer::AcquireDriverRef (bool kind)
{
    auto& state = getDriverState();

    if (state.proxy == nullptr)
    {
        state.driver = CVexa2Info::Acquire (kind);
        state.proxy = std::make_unique<CVexa2InfoDebugProxy> (state.driver);
    }
    else
    {
        state.driver->AddRef();
    }

    return state.proxy.get();
}

int MixerServer::ReleaseDriverRef (CVexa2InfoDebugProxy* proxy)
{
    auto& state = getDriverState();

    if (proxy == nullptr || proxy != state.proxy.get())
        return 0;

    const auto remaining = state.driver->Release();

    if (remaining <= 0)
    {
        state.driver = nullptr;
        state.proxy.reset();
        return 0;
    }

    return remaining;
}

CVexa2InfoDebugProxy* MixerServer::GetDriverRef()
{
    return getDriverState().proxy.get();
}

MixerDeviceList& MixerServer::GetDeviceList()
{
    static auto& list = *new MixerDeviceList();
    return list;
}

IdentifyLEDSequencer& MixerServer::GetIdentifySequencer()
{
    static auto& sequencer = *new IdentifyLEDSequencer();
    return sequencer;
}

void MixerServer::IdentifyDevice (uint64_t hardwareId)
{
    GetIdentifySequencer().Start (hardwareId);
}
