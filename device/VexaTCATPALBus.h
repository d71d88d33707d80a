#pragma once

#include "TCATPALSystem.h"
#include "VexaTCATPALDevice.h"

#include "sdk/tcat/host/pal/bus_listener.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>

/** Follows the first FireWire bus of the DICE system: keeps the GUIDs and nicknames of its units, its five error
    counters and its clock code, and posts each notice as an action message "TCATPALBus-" followed by the
    notice's name. Messages of its master unit pass through it on their way to the VexaTCATPALInterface.

    Its operations run on the message thread; the state that notices write is guarded by the DICE lock. Failures
    of the DICE layer are caught here and traced; the operation then answers what it knew.
*/
class VexaTCATPALBus : public tcat::dice::bus_listener, public juce::ActionBroadcaster, public juce::ActionListener
{
public:
    /** Number of error counters a bus keeps. */
    static constexpr int numErrorCounters = 5;

    VexaTCATPALBus();

    /** Closes the system it holds and leaves its bus. */
    ~VexaTCATPALBus() override;

    /** Gives the bus the system whose first bus it follows (set once, by VexaTCATPALInterface::Open). */
    void SetSystem (const tcat::dice::reference<TCATPALSystem>& newSystem);

    /** The nickname of the unit with this GUID, or empty text. UTF-8 nicknames are decoded as such; other bytes
        become one character each. */
    juce::String GetDeviceNickname (std::uint64_t guid) const;

    /** Writes a nickname to the unit with this GUID, which keeps at most 63 bytes (cut at a character boundary);
        does nothing for a GUID that is not on the bus. */
    void SetDeviceNickname (std::uint64_t guid, const juce::String& name);

    /** True while the bus is followed and lists at least one unit. */
    bool HasDevices() const;

    /** The bus's clock code as read when the bus was mounted or last announced its clock (0 before). */
    std::int32_t GetClockCode() const;

    /** Whether the followed bus's rate cannot be changed; false while no bus is followed. */
    bool IsRateReadOnly() const;

    /** Zeroes the kept counters and, while the bus has units, the driver's. */
    void ClearErrorCounters();

    /** Reads the five counters from the driver and answers the one at the index (1 counts missed callbacks);
        0 without units or for an index outside 0 to 4. */
    std::int32_t GetErrorCounter (int index);

    /** On "TCATPALSystem-update_buslist" follows the system's first bus; passes every other message on. */
    void actionListenerCallback (const juce::String& message) override;

    void mount (const tcat::dice::reference<tcat::dice::bus_impl>& bus) override;
    void unmount() override;
    void update_rate_readonly() override;
    void update_sync_readonly() override;
    void update_master_readonly() override;
    void update_op_mode_readonly() override;
    void update_io_size_readonly() override;
    void update_nickname_readonly() override;
    void update_clock() override;
    void update_clock_caps() override;
    void update_sync() override;
    void update_sync_names() override;
    void update_sync_caps() override;
    void update_devicelist() override;
    void update_master() override;
    void update_op_mode() override;

private:
    void RebuildDeviceLists();
    void ReadClockCode();
    void post (const char* notice);
    int FindDevice (std::uint64_t guid) const;

    VexaTCATPALDevice device;
    tcat::dice::reference<TCATPALSystem> system;
    std::deque<std::uint64_t> guids;
    std::deque<std::string> nicknames;
    std::int32_t clockCode = 0;
    std::array<std::int32_t, numErrorCounters> errorCounters {};
};
