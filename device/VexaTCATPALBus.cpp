/*
 * Follows the first bus of a DICE system and turns its notices into action messages. A bus list
 * message from the system makes actionListenerCallback attach to the first bus; mount and the
 * update notices then refresh the cached GUIDs, nicknames and clock code where they are affected,
 * and post "TCATPALBus-" plus the notice's name. The public queries answer on the message thread
 * from these caches or from the attached bus. The DICE lock guards the state shared with the
 * notification thread; it has to be re-entrant, since methods holding it call others that take it
 * again.
 */
#include "VexaTCATPALBus.h"

#include "sdk/tcat/host/pal/bus_impl.h"
#include "sdk/tcat/host/pal/device.h"
#include "sdk/tcat/host/pal/exception.h"
#include "sdk/tcat/host/pal/lock.h"
#include "platform/log/ProgramLog.h"

#include <juce_events/juce_events.h>

namespace
{
void traceError (const char* method, const tcat::exception::base& error)
{
    ProgramLog::error ("ERROR: [VexaTCATPALBus::" + juce::String (method) + "] " + juce::String (error.what()));
}
} // namespace

VexaTCATPALBus::VexaTCATPALBus()
{
    // Make the broadcaster's weak reference now, on this thread, rather than first on the notification thread.
    const juce::WeakReference<juce::ActionBroadcaster> primed (this);
    // Messages from device arrive in actionListenerCallback, which passes them on to this object's
    // own listeners.
    device.addActionListener (this);
}

VexaTCATPALBus::~VexaTCATPALBus()
{
    if (system != nullptr)
    {
        system->close();
        system->removeActionListener (this);
    }

    const tcat::dice::lock::scoped held;

    // Leave the bus while this object is still whole, so that the bus does not keep a listener
    // that is gone.
    if (auto bus = attached_bus())
        bus->detach (*this);
}

void VexaTCATPALBus::SetSystem (const tcat::dice::reference<TCATPALSystem>& newSystem)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const tcat::dice::lock::scoped held;
    // Only stores the reference; attaching to a bus waits for the system's next bus list message.
    // The destructor closes the system stored here.
    system = newSystem;
}

//==============================================================================
juce::String VexaTCATPALBus::GetDeviceNickname (std::uint64_t guid) const
{
    JUCE_ASSERT_MESSAGE_THREAD
    const tcat::dice::lock::scoped held;
    const auto position = FindDevice (guid);

    if (position < 0)
        return {};

    // guids and nicknames are filled in step, so a position found in one is valid in the other
    // while the lock is held.
    const auto& bytes = nicknames[(size_t) position];

    if (juce::CharPointer_UTF8::isValidString (bytes.data(), (int) bytes.size()))
        return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());

    juce::String text;

    // Bytes that are not valid UTF-8 are taken one by one as character codes: a lone 0xE9 becomes
    // U+00E9. The cast to unsigned char matters where char is signed, as the byte would otherwise
    // turn into a negative code.
    for (const auto byte : bytes)
        text += (juce::juce_wchar) (unsigned char) byte;

    return text;
}

void VexaTCATPALBus::SetDeviceNickname (std::uint64_t guid, const juce::String& name)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const tcat::dice::lock::scoped held;
    const auto position = FindDevice (guid);

    if (position < 0)
        return;

    // The list gets the fitted name, the same one that is sent to the unit, so GetDeviceNickname
    // answers it at once without waiting for a device list notice.
    const auto kept = tcat::dice::device::fit_nickname (name.toStdString());
    nicknames[(size_t) position] = kept;

    // The unit with this GUID, found afresh: the bus's list may have changed since the lists were built.
    if (const auto bus = attached_bus())
    {
        if (const auto unit = bus->find_device (guid))
        {
            try
            {
                unit->nickname (kept);
            }
            catch (const tcat::exception::base& error)
            {
                traceError ("SetDeviceNickname", error);
            }
        }
    }
}

bool VexaTCATPALBus::HasDevices() const
{
    JUCE_ASSERT_MESSAGE_THREAD
    const tcat::dice::lock::scoped held;
    const auto bus = attached_bus();
    // Asks the bus itself, not the cached GUIDs.
    return bus != nullptr && ! bus->devices().empty();
}

std::int32_t VexaTCATPALBus::GetClockCode() const
{
    JUCE_ASSERT_MESSAGE_THREAD
    const tcat::dice::lock::scoped held;
    // The code last read from a bus; it is kept while no bus is attached.
    return clockCode;
}

bool VexaTCATPALBus::IsRateReadOnly() const
{
    JUCE_ASSERT_MESSAGE_THREAD
    const tcat::dice::lock::scoped held;
    const auto bus = attached_bus();
    return bus != nullptr && bus->rate_readonly();
}

void VexaTCATPALBus::ClearErrorCounters()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const tcat::dice::lock::scoped held;
    // The cached counters are cleared first, so they are 0 even when there is no unit to clear or
    // the call below throws.
    errorCounters.fill (0);

    if (! HasDevices())
        return;

    try
    {
        // No null check is needed: HasDevices has just found a bus, and the lock is still held.
        attached_bus()->clear_error_counters();
    }
    catch (const tcat::exception::base& error)
    {
        traceError ("ClearErrorCounters", error);
    }
}

std::int32_t VexaTCATPALBus::GetErrorCounter (int index)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const tcat::dice::lock::scoped held;

    if (! juce::isPositiveAndBelow (index, numErrorCounters) || ! HasDevices())
        return 0;

    try
    {
        const auto counters = attached_bus()->error_counters();

        // Copies the whole set, not just the counter asked for. If the read throws, the array is
        // untouched and the last values read are answered.
        for (size_t i = 0; i < errorCounters.size(); ++i)
            errorCounters[i] = (std::int32_t) counters[i];
    }
    catch (const tcat::exception::base& error)
    {
        traceError ("GetErrorCounter", error);
    }

    return errorCounters[(size_t) index];
}

//==============================================================================
void VexaTCATPALBus::actionListenerCallback (const juce::String& message)
{
    const tcat::dice::lock::scoped held;

    // Two sources report here: the system, whose bus list message is handled below, and device,
    // whose messages are forwarded unchanged.
    if (message != "TCATPALSystem-update_buslist")
    {
        sendActionMessage (message);
        return;
    }

    if (system == nullptr)
        return;

    const auto buses = system->buses();

    // An empty bus list changes nothing here; the current attachment is left as it is.
    if (buses.empty())
        return;

    // Follow one bus at a time: stay on the first bus when it is followed already, leave any other first.
    const auto& first = buses.front();
    const auto current = attached_bus();

    if (current == first)
        return;

    if (current != nullptr)
        current->detach (*this);

    first->attach (*this);
}

void VexaTCATPALBus::mount (const tcat::dice::reference<tcat::dice::bus_impl>& bus)
{
    const tcat::dice::lock::scoped held;
    // The base class goes first, since the list and clock reads below work on attached_bus(). The
    // lock is held throughout, so the message thread does not see a new bus with old lists.
    bus_listener::mount (bus);
    RebuildDeviceLists();
    ReadClockCode();
    device.FollowMaster (*this);

    if (attached_bus() != nullptr)
        post ("mount");
}

void VexaTCATPALBus::unmount()
{
    const tcat::dice::lock::scoped held;
    // The base class goes first here too, so that the rebuild finds no bus and leaves both lists
    // empty.
    bus_listener::unmount();
    RebuildDeviceLists();
    post ("unmount");
}

void VexaTCATPALBus::update_rate_readonly()
{
    post ("update_rate_readonly");
}
void VexaTCATPALBus::update_sync_readonly()
{
    post ("update_sync_readonly");
}
void VexaTCATPALBus::update_master_readonly()
{
    post ("update_master_readonly");
}
void VexaTCATPALBus::update_op_mode_readonly()
{
    post ("update_op_mode_readonly");
}
void VexaTCATPALBus::update_io_size_readonly()
{
    post ("update_io_size_readonly");
}
void VexaTCATPALBus::update_nickname_readonly()
{
    post ("update_nickname_readonly");
}

void VexaTCATPALBus::update_clock()
{
    // The cache is refreshed before the message is posted, so a listener that calls GetClockCode
    // in response gets the new code.
    ReadClockCode();
    post ("update_clock");
}

void VexaTCATPALBus::update_clock_caps()
{
    ReadClockCode();
    post ("update_clock_caps");
    // Posted as well, so that listeners watching only the clock also react when its capabilities
    // change.
    post ("update_clock");
}

void VexaTCATPALBus::update_sync()
{
    post ("update_sync");
}

void VexaTCATPALBus::update_sync_names()
{
    post ("update_sync_names");
    // New names also change how the current sync source reads, so listeners of "update_sync" are
    // told too.
    post ("update_sync");
}

void VexaTCATPALBus::update_sync_caps()
{
    post ("update_sync_caps");
}

void VexaTCATPALBus::update_devicelist()
{
    RebuildDeviceLists();
    post ("update_devicelist");
}

void VexaTCATPALBus::update_master()
{
    // device follows the new master before the message goes out, so listeners do not react ahead
    // of it.
    device.FollowMaster (*this);
    post ("update_master");
}

void VexaTCATPALBus::update_op_mode()
{
    post ("update_op_mode");
}

//==============================================================================
void VexaTCATPALBus::RebuildDeviceLists()
{
    // Held from the clearing to the last entry: a reader in between could find a GUID whose
    // nickname is not there yet.
    const tcat::dice::lock::scoped held;
    guids.clear();
    nicknames.clear();

    if (const auto bus = attached_bus())
    {
        for (const auto& unit : bus->devices())
        {
            guids.push_back (unit->guid());
            nicknames.push_back (unit->nickname());
        }
    }
}

void VexaTCATPALBus::ReadClockCode()
{
    const tcat::dice::lock::scoped held;

    // Without a bus the last code stays in place rather than being reset.
    if (const auto bus = attached_bus())
        clockCode = bus->clock();
}

void VexaTCATPALBus::post (const char* notice)
{
    // Posting under the DICE lock keeps the messages of both threads in the order the notices happened.
    const tcat::dice::lock::scoped held;
    // sendActionMessage only queues the message; the listeners run later on the message thread,
    // not inside this lock.
    sendActionMessage (juce::String ("TCATPALBus-") + notice);
}

// Takes no lock itself: the caller must hold it, and keep it for as long as it uses the position,
// since a rebuild can move or remove the unit.
int VexaTCATPALBus::FindDevice (std::uint64_t guid) const
{
    for (size_t i = 0; i < guids.size(); ++i)
        if (guids[i] == guid)
            return (int) i;

    return -1;
}
