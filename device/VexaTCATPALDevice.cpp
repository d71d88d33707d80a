/*
 * Attaches to the unit a bus names as its master and turns what that unit reports into text
 * messages for juce listeners. FollowMaster picks the unit, the DICE layer then calls the
 * overrides, and each hands its own name to post. The attached unit is the shared state, so
 * attaching, detaching and posting happen under the DICE lock.
 */
#include "VexaTCATPALDevice.h"

#include "sdk/tcat/host/pal/bus_impl.h"
#include "sdk/tcat/host/pal/device.h"
#include "sdk/tcat/host/pal/lock.h"

VexaTCATPALDevice::VexaTCATPALDevice()
{
    // Make the broadcaster's weak reference now, on this thread, rather than first on the notification thread.
    const juce::WeakReference<juce::ActionBroadcaster> primed (this);
}

VexaTCATPALDevice::~VexaTCATPALDevice()
{
    // Held across the check and the detach, so the unit cannot change between them.
    const tcat::dice::lock::scoped held;

    if (auto device = attached_device())
        device->detach (*this);
}

void VexaTCATPALDevice::FollowMaster (const tcat::dice::bus_listener& busListener)
{
    const tcat::dice::lock::scoped held;
    const auto bus = busListener.attached_bus();

    if (bus == nullptr)
        return;

    // The old unit is left first; if the bus then reports GUID 0 or a GUID it cannot find, no unit
    // is followed and nothing is posted below.
    if (auto device = attached_device())
        device->detach (*this);

    if (const auto masterGuid = bus->master_guid(); masterGuid != 0)
        if (auto master = bus->find_device (masterGuid))
            master->attach (*this);

    // Listeners get an update_locked message after each successful move, without waiting for the
    // unit to report one.
    if (attached_device() != nullptr)
        post ("update_locked");
}

void VexaTCATPALDevice::mount (const tcat::dice::reference<tcat::dice::device>& device)
{
    const tcat::dice::lock::scoped held;
    device_listener::mount (device);

    if (attached_device() != nullptr)
        post ("mount");
}

void VexaTCATPALDevice::unmount()
{
    const tcat::dice::lock::scoped held;
    // The base class lets go of the unit before the message is queued.
    device_listener::unmount();
    post ("unmount");
}

void VexaTCATPALDevice::update_nickname()
{
    post ("update_nickname");
}
void VexaTCATPALDevice::update_idx()
{
    post ("update_idx");
}
void VexaTCATPALDevice::update_state()
{
    post ("update_state");
}
void VexaTCATPALDevice::update_clock()
{
    post ("update_clock");
}
void VexaTCATPALDevice::update_rx()
{
    post ("update_rx");
}
void VexaTCATPALDevice::update_tx()
{
    post ("update_tx");
}
void VexaTCATPALDevice::update_rx_locked()
{
    post ("update_rx_locked");
}
void VexaTCATPALDevice::update_tx_locked()
{
    post ("update_tx_locked");
}
void VexaTCATPALDevice::update_locked()
{
    post ("update_locked");
}
void VexaTCATPALDevice::firmware_progress (std::uint32_t, std::uint32_t)
{
    post ("firmware_progress");
}
void VexaTCATPALDevice::update_user (std::uint32_t)
{
    post ("update_user");
}

void VexaTCATPALDevice::post (const char* notice)
{
    // Posting under the DICE lock keeps the messages of both threads in the order the notices happened.
    const tcat::dice::lock::scoped held;
    // Callers such as mount already hold the lock, so it is taken twice on one thread. "mount"
    // goes out as "TCATPALDevice-mount".
    sendActionMessage (juce::String ("TCATPALDevice-") + notice);
}
