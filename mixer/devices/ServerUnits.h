#pragma once

#include "mixer/devices/IdentifyLEDSequencer.h"
#include "mixer/devices/MixerDeviceList.h"

#include <memory>

class CVexa2Info;
class CVexa2InfoDebugProxy;

/** What the mixer server holds of the units for one run: the shared driver reference, the list of connected units
    and the identify-LED sequencer. The server's start makes one and its stop destroys it, so a later start finds
    no unit, name, reference or running sequence of an earlier one.

    While one exists, MixerServer's unit functions (MixerServerDevices.h) reach it. Outside a run they reach a
    closed set made on first use, for code that works the mixer objects without a server (tools, tests); a run's
    units replace it. Message thread only.
*/
class ServerUnits
{
public:
    /** Opens the unit list, takes the run's driver reference for the sequencer and becomes the units in use. */
    ServerUnits();

    /** Closes the list and gives back the run's driver reference; a reference still held elsewhere (a bug) is
        given back too, so the driver client ends with the run. */
    ~ServerUnits();

    /** The units in use: the run's, else the closed set made on first use. */
    static ServerUnits& InUse();

    /** See MixerServer::AcquireDriverRef. */
    CVexa2InfoDebugProxy* AcquireDriverRef (bool kind);

    /** See MixerServer::ReleaseDriverRef. */
    int ReleaseDriverRef (CVexa2InfoDebugProxy* proxy);

    /** The proxy to the driver, or null while no reference is held. */
    CVexa2InfoDebugProxy* GetDriverRef() const noexcept { return proxy.get(); }

    MixerDeviceList& GetDeviceList() noexcept { return deviceList; }
    IdentifyLEDSequencer& GetIdentifySequencer() noexcept { return identifySequencer; }

private:
    struct Closed
    {
    };

    explicit ServerUnits (Closed);

    std::unique_ptr<CVexa2InfoDebugProxy> proxy;
    CVexa2Info* driver = nullptr;
    CVexa2InfoDebugProxy* runRef = nullptr; // the reference the run took for itself
    MixerDeviceList deviceList;
    IdentifyLEDSequencer identifySequencer;

    JUCE_DECLARE_NON_COPYABLE (ServerUnits)
};
