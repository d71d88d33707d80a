#include "mixer/devices/ServerUnits.h"

#include "device/CVexa2Info.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"

#include <juce_events/juce_events.h>

namespace
{
ServerUnits* inUse = nullptr;

// Holds the closed set used outside a run. The holder is never destroyed, as a tree the program leaves behind at
// its end may still ask for the units during exit.
std::unique_ptr<ServerUnits>& closedSet()
{
    static auto& units = *new std::unique_ptr<ServerUnits>();
    return units;
}
} // namespace

ServerUnits::ServerUnits()
{
    JUCE_ASSERT_MESSAGE_THREAD
    closedSet().reset();
    jassert (inUse == nullptr); // one run at a time
    inUse = this;

    deviceList.Open();
    runRef = AcquireDriverRef (true);
    identifySequencer.SetDriver (runRef->GetDriver());
}

ServerUnits::ServerUnits (Closed)
{
    inUse = this;
}

ServerUnits::~ServerUnits()
{
    identifySequencer.SetDriver (nullptr);
    deviceList.Close();
    ReleaseDriverRef (runRef);

    // Every holder gives its reference back before the run ends; one that did not is not carried into the next.
    jassert (driver == nullptr);

    while (driver != nullptr && ReleaseDriverRef (proxy.get()) > 0)
    {
    }

    if (inUse == this)
        inUse = nullptr;
}

ServerUnits& ServerUnits::InUse()
{
    if (inUse == nullptr)
        closedSet().reset (new ServerUnits (Closed {}));

    return *inUse;
}

CVexa2InfoDebugProxy* ServerUnits::AcquireDriverRef (bool kind)
{
    if (proxy == nullptr)
    {
        driver = CVexa2Info::Acquire (kind);
        proxy = std::make_unique<CVexa2InfoDebugProxy> (driver);
    }
    else
    {
        driver->AddRef();
    }

    return proxy.get();
}

int ServerUnits::ReleaseDriverRef (CVexa2InfoDebugProxy* toRelease)
{
    if (toRelease == nullptr || toRelease != proxy.get())
        return 0;

    const auto remaining = driver->Release();

    if (remaining <= 0)
    {
        driver = nullptr;
        proxy.reset();
        return 0;
    }

    return remaining;
}
