#pragma once

#include "device/VexaTCATPALInterface.h"
#include "mixer/devices/MixerDeviceListRoot.h"
#include "mixer/plugins/CMxEffectRootRequests.h"
#include "model/CMxBase.h"
#include "model/MixerSessionDirtyHook.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CMxMixer;
class CVexa2Info;
class CVexa2InfoDebugProxy;

/** The single top object of the mixer tree (kRoot, object id 0).

    It holds the settings that belong to no single unit (sample rate, buffer size, clock source and master, delay
    compensation, meter hold times, mixer state, session and snapshot names, the dirty flag, tempo, load figures,
    controls mode, mix merge, MADI and converter settings), sends them to the driver and every unit, answers the
    lists remote clients show, accepts the posted commands of the installed command maker and, through its second
    base, holds the DICE glue (whose messages it ignores).

    Its mixers are reached by mixer index (FindChild with kMixer): the mixer whose unit order is the index, or
    the mixer at that position once a 64-channel MADI mixer is met; every mixer answers to exactly one index from
    0 to the mixer count - 1 (GetMixerIndex). Message thread only.
*/
class CMxRoot : public CMxBase,
                public VexaTCATPALInterface,
                public MixerSessionDirtyHook,
                public CMxEffectRootRequests,
                public MixerDeviceListRoot
{
public:
    /** One row of the clock-source table: the value of kPropClockSource and the unit's hardware clock code. */
    struct ClockSourceRow
    {
        const char* name;
        int32_t value;
        int32_t hardwareCode;
    };

    /** The class version written to sessions. */
    static constexpr int kClassVersion = 1;

    /** The clock sources a unit accepts, in table order. */
    static const ClockSourceRow kClockSourceTable[5];

    /** Builds the root: lists, DICE glue opened, object id 0, the posted commands of the engine services'
        commandMaker entered. */
    CMxRoot();
    ~CMxRoot() override;

    //==============================================================================
    /** For kMixer: the mixer whose unit order is the index (positional once a type-3 mixer is met in child
        order; all positional where that would answer some mixer under two indexes); other types by position. */
    CMxBase* FindChild (int objectType, int index) override;

    /** The index under which FindChild answers a mixer of this root; -1 for any other object. */
    int GetMixerIndex (const CMxBase* mixer);

    void GetExportedProperties (std::set<int>& propertyIds) override;

    /** The DICE layer's messages are of no interest to the root. */
    void actionListenerCallback (const juce::String&) override {}

    /** The session-dirty flag. */
    bool GetDirty() override { return dirty; }

    /** Sets the session-dirty flag and marks it for the next notice; ignored unless the mixer state is running. */
    void SetDirty (bool isDirty) override;

    //==============================================================================
    /** The number of mixers. */
    int GetMixerCount() { return NumChildrenOfType (kMixer); }

    /** The mixer at a mixer index, or null. */
    CMxMixer* GetMixer (int index);

    /** The first mixer, by index, with that hardware id; null when none. */
    CMxMixer* FindMixerByHwID (uint64_t hardwareId);

    /** FindMixerByHwID for the unit list. */
    CMxBase* FindMixerOfUnit (uint64_t hardwareId) override;

    /** True when a mixer other than the one given holds the hardware id. */
    bool IsHwIDUsedByOther (uint64_t hardwareId, const CMxBase* mixer);

    /** The smallest session-only id (1 to 32766) no mixer uses; 0 when all are taken. */
    uint64_t FindUnusedHwID();

    /** True with at least two mixers all of one mixer type. */
    bool AllMixersSameType();

    /** True when every mixer is online (true without mixers). */
    bool AllMixersOnline();

    /** The hardware clock code of a clock source value; -1 when the table has no row. */
    static int32_t ClockSourceToHwCode (int32_t value);

    /** Notifies kPropClockSource with the stored clock source; -3 when the value has no table row. */
    int NotifyClockSource (int32_t value);

    /** The number of soloed inputs over all mixers. */
    int GetTotalSoloCount();

    /** Clears every solo (remembering them) while any input is soloed, else restores the remembered ones. */
    void ToggleSoloClear();

    /** Stores the current snapshot's name; with notify its listeners hear it. */
    void SetSnapshot (const juce::String& name, bool notify);

    /** Stores the primed snapshot's name; with notify its listeners hear it. */
    void SetPrimedSnapshot (const juce::String& name, bool notify);

    /** Loads the snapshot of that name ("folder/name") without asking to save; on success stores the name and
        clears the dirty flag. A name that is no plain relative path inside the snapshots folder loads nothing.
        A recall that fails says why (CMxFailureLog), keeps the name and answers its failure: kMxErrNotFound for
        no such snapshot, kMxErrNotSupported without a session loader, else the loader's answer. A load that
        waits for the user's answer answers kMxPending: the name is stored, and announced, once it has loaded. */
    int RecallSnapshot (const juce::String& name);

    /** Clears the snapshot name held by kPropSnapshot or kPropPrimedSnapshot when its file is gone. */
    void ClearSnapshotIfMissing (int propertyId);

    /** Stores the tempo and hands it to every mixer. */
    void SetTempo (float tempo);

    /** Stores the PT mode and its engine preference. */
    void SetPTMode (bool on);

    /** Stores the fourth-cue mode and its engine preference. */
    void SetV2Cue4Mode (bool on);

    /** The clip hold mode (engine preference). */
    int GetClipHold();

    /** Sets the clip hold mode (engine preference). */
    void SetClipHold (int mode);

    /** The peak hold mode (engine preference). */
    int GetPeakHold();

    /** Sets the peak hold mode (engine preference). */
    void SetPeakHold (int mode);

    /** Stores the buffer size and its preference without a notice. */
    void SetBufferSizeDirect (int32_t size);

    /** Stores the clock source and its preference without a notice. */
    void SetClockSourceDirect (int32_t value);

    /** Asks the next one-second update to check the inputs' delay compensation. */
    void RequestDelayCompCheck() override { delayCompCheckRequested = true; }

    /** Asks the one-second update to run the latency-group pass (from then on every second). */
    void RequestLatencyPass() override { latencyPassRequested = true; }

    //==============================================================================
    /** True for the rates the root accepts: 44.1 to 96 kHz, and 176.4 and 192 kHz when the engine preferences
        allow high rates. */
    bool IsSampleRateSupported (int32_t rate);

    /** The code (1 to 4) of a supported rate; -1 for others and for the high rates. */
    int32_t GetSampleRateCode (int32_t rate);

    /** The name of a rate code in the sample-rate list; empty when not listed. */
    juce::String GetSampleRateName (int32_t code);

    /** Stores the rate and its preference, tells the list's listeners while the bus rate is read-only and moves
        the first MADI channel block back to 0 when a high rate leaves no room for it. */
    void StoreSampleRate (int32_t rate);

    /** Sends the rate code (for the high rates, which have none, the rate in hertz) to every online unit, waits
        80 ms, then applies the rate to the driver; an unsupported rate, and one a unit refuses, answers -3 and
        leaves the driver as it was. */
    int ApplySampleRate (int32_t rate);

    /** Applies a new stored rate: plug-ins suspended, driver rate set, units told, channels updated, plug-ins
        resumed, listeners told. -3 (nothing done) for an unsupported rate or the rate already applied. */
    int ApplySampleRateToDriver (int32_t rate);

    /** Sends a clock source to every online unit (the other units of a multi-unit setup follow the first one
        when it runs on its internal clock), stores it and notifies it; -3 without a table row or when a unit refuses
        it (nothing stored or notified then). */
    int ApplyClockSource (int32_t value);

    /** Stores the delay-compensation mode, its samples and its preference. */
    void SetMaxDelayComp (int32_t mode);

    /** Sets the driver's delay compensation with every mixer's plug-ins suspended; nothing without a driver. */
    int ApplyDelayCompensation (int32_t samples);

    /** Sends every root setting again to a unit that came online. */
    void ApplySettingsToMixer (uint64_t hardwareId);

    /** Sends the unit configuration word of every mixer, from the highest index down. */
    void ApplyUnitConfigToAllMixers();

    //==============================================================================
    /** Follows units arriving and leaving: mixers whose units vanished go offline, mixers whose units came back
        go online, and new units are given an offline mixer of their type or a mixer from their type's default
        session; then every unit and listener follows the unit orders (FollowMultiUnitOrders). Does nothing while
        it runs already. A unit that settles behind the connecting notice holds the rest until it has settled
        (EndUnitSettling), so units are taken in the same order whether the notice is shown or not. */
    void HandleDeviceChange();

    /** Runs HandleDeviceChange when more units are listed that a mixer type serves than there are mixers; behind
        a device change that waits for a settling unit, once that change has ended. */
    void TakeUnitsWithoutMixer();

    /** Sets every mixer's online state from the unit list (and the unit's firmware); stops after a mixer whose
        unit settles. */
    void CheckMixersForOnlineStatusChanges();

    /** A unit that came online starts settling behind the connecting notice; the number names it to
        EndUnitSettling. */
    uint32_t BeginUnitSettling();

    /** True while the unit named by the number settles for this root. */
    bool WaitsForUnit (uint32_t unit) const;

    /** The unit named by the number has settled, or its notice was closed first by a quit or the engine's stop
        (settled false); a device change it held goes on then, or ends when the notice was closed. */
    void EndUnitSettling (uint32_t unit, bool settled);

    /** True while a unit settles behind the connecting notice: device checks wait meanwhile. */
    bool IsUnitSettling() const noexcept { return ! settlingUnits.empty(); }

    /** Marks a change of the unit list seen while a prompt was open, which the root's listeners are told of once
        the prompt has closed; kept by the root, so a change held for one engine never reaches the next. */
    void HoldDeviceChangeForPrompt() noexcept { deviceChangeHeldForPrompt = true; }

    /** True once for a change held by HoldDeviceChangeForPrompt. */
    bool TakeDeviceChangeHeldForPrompt() noexcept { return std::exchange (deviceChangeHeldForPrompt, false); }

    /** True when a unit's firmware may be used; otherwise asks the application to open the meter application,
        and tells the user which unit is refused and why (once per unit and firmware while the root lives). */
    bool CheckUnitFirmware (uint64_t hardwareId);

    /** True when the bus error alert is to stay silent (only kinds of units whose bus errors are expected). */
    bool SkipFireWireAlert();

    /** Numbers the mixers' unit orders 0 to n-1 by child position unless they are that already; a set with a
        64-channel MADI mixer keeps its orders. Then every unit and listener follows the orders. */
    void FixMultiUnitOrder();

    /** Brings the units (their configuration words), the mixers' listeners (kPropMultiUnitOrder) and an update
        pass under way to the unit orders as they now stand, after anything that may have moved them: a reorder,
        a load, units arriving, leaving or replaced. */
    void FollowMultiUnitOrders();

    /** Sets every input's kPropLatency to its insert latency, or to the largest of its delay-compensation group
        while delay compensation is on. */
    void UpdateLatencyGroups();

protected:
    int GetProperty (int propertyId, void* value) override;
    int SetProperty (int propertyId, const void* value, uint32_t flags) override;
    int DescribeProperty (int propertyId, char** description) override;
    int ApplyToHardware (int propertyId) override;
    void Update (int timerId) override;
    int WriteXmlProperties (juce::XmlElement& element) override;
    bool AcceptXmlProperty (int propertyId, const juce::String& text) override;

private:
    bool HasMadiMixer();
    std::vector<CMxBase*> GetMixersByIndexBesideMadi();
    bool MultiUnitOrdersFit();
    bool AnyMixerOnline();
    void InitSampleRateList();
    void InitClockSourceList();
    void AddPostCommands();
    bool ReadMixMerge();
    void SetControlsMode (int32_t mode);
    void HandleAppCommand (int64_t value);
    /** Has the session loader open a session: a full path, or a name in the sessions folder; kMxErrNotFound, with
        the reason, for any other name, else LoadSessionFileFromSet's answer. */
    int OpenSessionFile (const juce::String& name);
    int32_t SendToOnlineMixers (uint32_t parameter, uint32_t value, int mixerTypeId);
    void SuspendAllPlugins();
    void ResumeAllPlugins();
    int32_t GetDelayCompSamples (int32_t mode);
    CVexa2Info* GetDriver();
    /** Pauses for a rate change: the engine services' rootWait, else a sleep. */
    static void Wait (int milliseconds);
    /** Loads a session file through the engine services' loader (which must be there) for a setter, and answers
        what the setter answers (LaterSetAnswer): the load's result when it ran at once, else kMxPending, with the
        result going to the set's caller once the load has run. The completion (when given) hears the result first,
        and whether it waited for it. */
    static int LoadSessionFileFromSet (const juce::File& file, bool askToSave,
                                       std::function<void (int result, bool waited)> loaded);

    void UpdateEverySecond();
    void FollowEditMode();
    void GiveControlsModeToPlugIns (int32_t mode);
    void CheckBusErrors();
    void UpdateLoadFigures();

    int DescribeSampleRates (char** description);
    int DescribeClockSources (char** description);
    int DescribeSessionFiles (char** description);
    int DescribeSnapshots (char** description);

    int32_t sampleRate = 44100;
    int32_t lastAppliedSampleRate = 44100;
    juce::StringPairArray sampleRateList;
    int32_t clockSource = 0;
    juce::StringPairArray clockSourceList;
    bool clockLocked = false;
    uint64_t clockMasterHwId = 0;
    int32_t bufferSize = 512;
    int32_t delayCompSamples = 0;
    int32_t maxDelayComp = 0;
    bool delayCompCheckRequested = false;
    int32_t mixerState = kMixerStateEmpty;
    juce::String sessionName;
    int32_t controlsMode = 0;
    bool mixMerge = false;
    bool ptMode = false;
    int32_t converterMode = 0;
    bool madiTxSmux = false;
    bool madiRxSmux = false;
    bool madi56 = false;
    bool dirty = false;
    bool dirtyChanged = false;
    bool v2Cue4Mode = false;
    float tempo = 120.0f;
    float totalDSPLoad = 0.0f;
    float totalPGMLoad = 0.0f;
    float totalMEMLoad = 0.0f;
    bool latencyPassRequested = false;
    bool busAlertSuppressed = false;
    std::set<std::pair<uint64_t, uint32_t>> firmwareRefusalsTold; // hardware id and firmware version
    bool handlingDeviceChange = false;
    bool deviceChangeHeldForPrompt = false;

    // Where a device change stands while a unit settles: the MADI mixers it suspended (by object id), the mixer
    // and unit it goes on from (the unit list stays as it was meanwhile: only the held check refreshes it),
    // whether the mixers are all checked, whether units without a mixer are to be counted once it ends, and
    // whether new units may still reuse offline mixers.
    struct DeviceChangeProgress
    {
        std::vector<uint32_t> suspended;
        bool waiting = false;
        bool mixersChecked = false;
        bool unitsWaitedFor = false;
        int nextMixer = 0;
        int32_t nextUnit = 0;
        bool reuse = true;
    };

    DeviceChangeProgress deviceChange;
    std::vector<uint32_t> settlingUnits;

    void ContinueDeviceChange();

    /** CheckMixersForOnlineStatusChanges from the given mixer on; answers the mixer to go on from. */
    int CheckMixersFrom (int first);

    /** Gives each listed unit without a mixer an offline mixer of its type, or adds one from its type's default
        session. When some other mixer is offline the session is replaced instead, unless the unit was connected
        before the session load under way and the loaded session drives some unit: a session that covers some of
        the connected units keeps them and takes the others in.
        Starts at the given unit and stops after one that settles. */
    void AssignNewDevicesFrom (int32_t first);

    int32_t modeGivenToPlugIns = -1; // the controls mode the plug-in host has; none before the first second
    bool fixingMultiUnitOrder = false;
    juce::String snapshot;
    juce::String primedSnapshot;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The clock master's hardware id. */
    uint64_t GetClockMasterHwID() const noexcept { return clockMasterHwId; }
};
