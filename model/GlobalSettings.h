#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

/** The engine preferences that outlive a session, kept in the settings file "QX Mixer Engine".

    Twelve advanced values are read from the file and never written back; thirteen interface values (sample rate,
    buffer size, clock source, monitor level, mute and S/PDIF mirror, peak and clip hold, Pro Tools mode,
    networking...) are read and written; the pad state of single hardware channels and the user's order of units
    per set of connected units are kept as XML text under "kPropInterfaceSettings".

    Setters change memory only; WriteSettings puts every interface value into the file and writes it when
    something changed. The mixer server loads it at start, saves it on its one-second tick and at stop.
    Message thread only.
*/
class GlobalSettings : public juce::DeletedAtShutdown
{
public:
    /** Writes whatever is unsaved and forgets the instance. */
    ~GlobalSettings() override;

    // getInstance makes the one instance on first use, with the built-in defaults and no file open;
    // getInstanceWithoutCreating answers null while there is none; deleteInstance deletes it.
    JUCE_DECLARE_SINGLETON_SINGLETHREADED (GlobalSettings, false)

    //==============================================================================
    /** Opens the file, reads the advanced and the interface values, and writes everything back at once, so a
        first start creates the file with every interface key. */
    void Load();

    /** When the file is open: WriteSettings (false). */
    void Save();

    /** WriteSettings (false): writes the file only when a value changed since the last write. */
    void SaveIfNeeded();

    /** Puts every interface value and the interface-settings XML into the file, then writes it: always when
        force is set, else only when something changed. Nothing happens while no file is open. Write failures
        are not reported. */
    void WriteSettings (bool force);

    /** Opens the settings file (Paths::getSettingsFile ("QX Mixer Engine")); a missing or unreadable file reads
        as empty. */
    void OpenFile();

    /** Reads the advanced values (defaults for missing keys) and allows the high sample rates. */
    void ReadAdvancedSettings();

    /** Reads the interface values (defaults for missing keys) and the pad and unit-order maps. Unparsable XML
        leaves both maps empty. */
    void ReadInterfaceSettings();

    //==============================================================================
    /** The sample rate the user last chose, in Hz (44100). */
    int GetSampleRate() const noexcept { return sampleRate; }
    /** Stores the sample rate. */
    void SetSampleRate (int value) noexcept { sampleRate = value; }

    /** The clock source (CMxClockSource, 0). */
    int GetClockSource() const noexcept { return clockSource; }
    /** Stores the clock source. */
    void SetClockSource (int value) noexcept { clockSource = value; }

    /** The monitor (control-room) level in dB (-96). */
    double GetCRMonitorLevel() const noexcept { return crMonitorLevel; }
    /** Stores the monitor level in dB. */
    void SetCRMonitorLevel (double value) noexcept { crMonitorLevel = value; }

    /** The monitor mute (false). */
    bool GetCRMonitorMute() const noexcept { return crMonitorMute; }
    /** Stores the monitor mute. */
    void SetCRMonitorMute (bool value) noexcept { crMonitorMute = value; }

    /** Whether the monitor is mirrored to S/PDIF (false). */
    bool GetCRToSPDIF() const noexcept { return crToSPDIF; }
    /** Stores the S/PDIF mirroring. */
    void SetCRToSPDIF (bool value) noexcept { crToSPDIF = value; }

    /** The maximum delay compensation setting (CMxDelayCompMode, 2). */
    int GetMaxDelayComp() const noexcept { return maxDelayComp; }
    /** Stores the maximum delay compensation setting. */
    void SetMaxDelayComp (int value) noexcept { maxDelayComp = value; }

    /** The buffer size in samples (512). */
    int GetBufferSize() const noexcept { return bufferSize; }
    /** Stores the buffer size. */
    void SetBufferSize (int value) noexcept { bufferSize = value; }

    /** The hardware id of the clock master unit (0). */
    uint64_t GetClockMasterHwId() const noexcept { return clockMasterHwId; }

    /** The clip hold mode (CMxMeterHoldMode, 2). */
    int GetClipHold() const noexcept { return clipHold; }
    /** Stores the clip hold mode. */
    void SetClipHold (int value) noexcept { clipHold = value; }

    /** The peak hold mode (CMxMeterHoldMode, 2). */
    int GetPeakHold() const noexcept { return peakHold; }
    /** Stores the peak hold mode. */
    void SetPeakHold (int value) noexcept { peakHold = value; }

    /** The Pro Tools mode (false). */
    bool GetPTMode() const noexcept { return ptMode; }
    /** Stores the Pro Tools mode. */
    void SetPTMode (bool value) noexcept { ptMode = value; }

    /** Stores the fourth-cue mode. */
    void SetV2Cue4Mode (bool value) noexcept { v2Cue4Mode = value; }

    /** The first MADI channel block shown (0). */
    int GetFirstMADIChannelBlockIndex() const noexcept { return firstMADIChannelBlockIndex; }
    /** Stores the first MADI channel block. */
    void SetFirstMADIChannelBlockIndex (int value) noexcept { firstMADIChannelBlockIndex = value; }

    /** Whether the network server is enabled (true). */
    bool GetNetworkingEnabled() const noexcept { return networkingEnabled; }
    /** Stores whether the network server is enabled. */
    void SetNetworkingEnabled (bool value) noexcept { networkingEnabled = value; }

    //==============================================================================
    /** Whether a default session is loaded ("LoadDefaultSession", true). */
    bool GetLoadDefaultSession() const noexcept { return loadDefaultSession; }
    /** Whether the driver is suspended rather than plug-ins deallocated at quit (true). */
    bool GetDontDeallocatePluginsOnQuit() const noexcept { return dontDeallocatePluginsOnQuit; }
    /** Whether the driver is suspended rather than plug-ins deallocated around sleep (true). */
    bool GetDontDeallocatePluginsOnSleep() const noexcept { return dontDeallocatePluginsOnSleep; }
    /** Whether the monitor is muted while a session loads (false). */
    bool GetMuteControlRoomOnSessionLoad() const noexcept { return muteControlRoomOnSessionLoad; }
    /** How long the connecting message waits, in ms (2000). */
    int GetMsecToWaitOnHWConnect() const noexcept { return msecToWaitOnHWConnect; }
    /** The meter fall-off factor per 16 ms (0.993). */
    float GetMeterDecayCoefficient() const noexcept { return meterDecayCoefficient; }
    /** Samples of the "Short" delay compensation (100 once read). */
    int GetDelayCompShortSamples() const noexcept { return delayCompShortSamples; }
    /** Samples of the "Medium" delay compensation (200 once read). */
    int GetDelayCompMediumSamples() const noexcept { return delayCompMediumSamples; }
    /** Samples of the "Long" delay compensation (1000 once read). */
    int GetDelayCompLongSamples() const noexcept { return delayCompLongSamples; }
    /** Extra output latency in samples (0). */
    int GetExtraOutputLatencySamples() const noexcept { return extraOutputLatencySamples; }
    /** Whether all six sample rates are allowed; true once the advanced values were read. */
    bool GetAllowHighSampleRates() const noexcept { return allowHighSampleRates; }
    /** Whether the bus may change the clock source (false). */
    bool GetAllowClockSourceChangeFromTCAT() const noexcept { return allowClockSourceChangeFromTCAT; }

    //==============================================================================
    /** The stored pad state of a hardware channel; false without an entry. */
    bool GetIOPad (uint64_t hardwareId, bool isOutput, int index) const;

    /** Stores the pad state of a hardware channel. */
    void SetIOPad (uint64_t hardwareId, bool isOutput, int index, bool value);

    /** The ascending set of the hardware ids of the connected units. */
    using UnitSet = std::set<uint64_t>;

    /** The unit at a position of the user's order for this set of units; 0 when there is none. */
    uint64_t GetUnitAtPosition (const UnitSet& units, int position);

    /** The position of a unit in the order for this set; 0 for fewer than 2 units, the order's length for a unit
        not in it. */
    int GetUnitPosition (const UnitSet& units, uint64_t hardwareId);

    /** Moves a unit to a position of the order for this set; positions past the end move it to the end. Nothing
        for fewer than 2 units. */
    void MoveUnitToPosition (const UnitSet& units, uint64_t hardwareId, int position);

    /** Counts the changes of the unit orders (moves, orders read from the file) and of the preferences object
        itself (made or deleted): a reader that saw the same count before may keep what it worked out from them.
        Message thread only. */
    static uint32_t GetUnitOrderChanges() noexcept { return unitOrderChanges; }

private:
    GlobalSettings();

    class Store;
    using UnitOrder = std::vector<uint64_t>;

    std::vector<uint64_t>& GetOrderEntry (const UnitSet& units);

    static inline uint32_t unitOrderChanges = 0;
    juce::String CreateInterfaceSettingsXml() const;
    void ReadInterfaceSettingsXml (const juce::String& text);

    std::unique_ptr<Store> file;
    bool loadDefaultSession = true;
    bool dontDeallocatePluginsOnQuit = true;
    bool dontDeallocatePluginsOnSleep = true;
    bool muteControlRoomOnSessionLoad = false;
    int msecToWaitOnHWConnect = 2000;
    float meterDecayCoefficient = 0.993f;
    int delayCompShortSamples = 0;
    int delayCompMediumSamples = 0;
    int delayCompLongSamples = 0;
    int extraInputLatencySamples = 0;
    int extraOutputLatencySamples = 0;
    int firstMADIChannelBlockIndex = 0;
    bool allowHighSampleRates = false;
    bool allowClockSourceChangeFromTCAT = false;
    int sampleRate = 44100;
    int clockSource = 0;
    double crMonitorLevel = -96.0;
    bool crMonitorMute = false;
    bool crToSPDIF = false;
    int maxDelayComp = 2;
    int bufferSize = 512;
    uint64_t clockMasterHwId = 0;
    bool ptMode = false;
    bool v2Cue4Mode = false;
    bool networkingEnabled = true;
    int clipHold = 2;
    int peakHold = 2;
    std::map<std::tuple<uint64_t, bool, int>, bool> ioPads;
    std::map<juce::String, UnitOrder> multiUnitOrderMap;

    // The entry GetOrderEntry found last and the set it was for: every unit-order read of a tick asks for the same
    // set. Entries are never erased, so the pointer stays good.
    UnitSet lastOrderUnits;
    UnitOrder* lastOrderEntry = nullptr;

    JUCE_DECLARE_NON_COPYABLE (GlobalSettings)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Stores the clock master's hardware id. */
    void SetClockMasterHwId (uint64_t value) noexcept { clockMasterHwId = value; }
    /** The fourth-cue mode of the second unit generation (false); kept in memory only. */
    bool GetV2Cue4Mode() const noexcept { return v2Cue4Mode; }
    /** Extra input latency in samples (0). */
    int GetExtraInputLatencySamples() const noexcept { return extraInputLatencySamples; }
};
