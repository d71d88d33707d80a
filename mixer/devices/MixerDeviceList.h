#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class CVexa2InfoDebugProxy;

/** The mixer server's view of the connected, supported units and the keeper of the names users gave them.

    Refresh asks the driver for every DSP device, keeps those of a supported device type and tells whether the
    list changed, so the root can react to units arriving and leaving. Unit names live in a small cache file
    keyed by the decimal hardware id; a real unit's name is also written to the unit as its nickname through the
    root's DICE bus, and a unit without a name gets one composed from its mixer type and unit order.

    Each run of the server has its list (MixerServer::GetDeviceList), open while the run lasts. Message thread
    only.
*/
class MixerDeviceList
{
public:
    /** The device type codes the mixer supports: 6, 7, 13, 14, 15 and 16. */
    static bool IsSupportedDeviceType (int32_t typeCode) noexcept;

    /** The cache file of unit names. */
    static juce::File GetNamesCacheFile();

    //==============================================================================
    /** Takes the engine's driver reference (kind false) and reads the cached names. */
    void Open();

    /** Gives the driver reference back and forgets the units and names (the cache keeps the real units' names
        for the next Open). */
    void Close();

    /** True between Open and Close. */

    /** Rebuilds the list of units from the driver; true when the units or their order changed. */
    bool Refresh();

    /** How many times Refresh has found the units or their order changed. */
    uint64_t GetChangeCount() const noexcept { return changeCount; }

    /** The number of driver devices of a supported type; 0 while closed or without devices. */
    uint32_t CountSupportedDevices();

    /** The driver index of the n-th supported device in driver order; -1 when there is none. */
    int32_t GetDriverIndexOfSupportedDevice (uint32_t n);

    /** The type code of the first supported driver device with that hardware id; 0 when none or closed. */
    int32_t GetDeviceTypeByHwID (uint64_t hardwareId);

    /** The number of listed units. */
    int32_t GetDeviceCount() const noexcept { return (int32_t) units.size(); }

    /** The hardware id of a listed unit; 0 for an index out of range. */
    uint64_t GetDeviceHwID (int32_t index) const noexcept;

    /** The number of listed units some mixer type serves: the units that can have a mixer. */
    int32_t CountServedDevices();

    /** The index of the first listed unit with that id; -1 for 0 or an id not listed. */
    int32_t IndexOfDevice (uint64_t hardwareId) const noexcept;

    /** The bus GUID of the first listed unit with that id and a non-zero GUID; 0 when none. */
    uint64_t GetDeviceGuid (uint64_t hardwareId) const noexcept;

    //==============================================================================
    /** The display name of a unit: its stored name, else (for a real unit) its nickname, else a name composed
        from its mixer's type and unit order (in brackets for a session-only mixer); a found or composed name is
        stored. A name composed here is composed again at each call; a name given by the user or the unit stays.
        Empty when no mixer has the id. */
    juce::String GetDeviceName (uint64_t hardwareId);

    /** Stores a name the user or the unit gave, writes it to a real unit as its nickname and saves the cache. */
    void SetDeviceName (uint64_t hardwareId, const juce::String& name);

    /** Reads the cached names, appending them to the names in memory; keys that are no hardware id are left
        out. */
    void LoadDeviceNames();

    /** Rewrites the cache with the names of the real units and which of them were composed here; names of
        session-only units stay in memory. */
    void SaveDeviceNames();

private:
    struct Unit
    {
        uint64_t hardwareId;
        uint64_t guid;
        int32_t typeCode;
    };

    struct Name
    {
        juce::String name;
        uint64_t hardwareId;
        bool composed;
    };

    Name* FindName (uint64_t hardwareId);
    void StoreName (uint64_t hardwareId, const juce::String& name, bool composed);

    CVexa2InfoDebugProxy* driverRef = nullptr;
    std::vector<Unit> units;
    uint64_t changeCount = 0;
    std::vector<Name> names;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Appends a name entry. */
    void AddDeviceName (uint64_t hardwareId, const juce::String& name);
};
