#pragma once

#include <cstdint>

class CVexa2InfoDebugProxy;
class IdentifyLEDSequencer;
class MixerDeviceList;

/** The mixer layer's part of the mixer server, its hold on the units: the shared reference to the driver client, the list of connected units
    and the identify-LED sequencer, those of the run in progress (ServerUnits). Message thread only. */
namespace MixerServer
{
/** Hands out a reference to the shared driver client through its proxy: the first call creates the proxy and
    acquires the client of the given kind (CVexa2Info::Acquire); every later call adds a reference to it,
    whatever the kind. */
CVexa2InfoDebugProxy* AcquireDriverRef (bool kind);

/** Gives one reference back and answers how many remain; with the last one the client is released for good and
    the proxy deleted. A null proxy, or one that is not the live proxy, changes nothing and answers 0. */
int ReleaseDriverRef (CVexa2InfoDebugProxy* proxy);

/** The proxy through which the mixer objects reach the driver, or null while no reference is held. */
CVexa2InfoDebugProxy* GetDriverRef();

/** The list of connected supported units and their names; opened at start, closed at stop. */
MixerDeviceList& GetDeviceList();

/** The identify-LED sequencer that the root steps every 20 ms tick. */
IdentifyLEDSequencer& GetIdentifySequencer();

/** Starts the identify-LED sequence for the unit of a hardware id (ignored unless it is a real unit). */
void IdentifyDevice (uint64_t hardwareId);
} // namespace MixerServer
