// The root's periodic work (identify LEDs every tick; driver check, device changes, edit mode, bus alert, dirty
// notice, load figures and latency groups every second) and how it follows units arriving, leaving and being
// replaced.

#include "mixer/objects/CMxRoot.h"
#include "model/EditModeFlags.h"

#include "device/CVexa2Info.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/devices/IdentifyLEDSequencer.h"
#include "mixer/devices/MixerDeviceList.h"
#include "mixer/devices/MixerServerDevices.h"
#include "mixer/objects/CheckForDeviceChangeMessage.h"
#include "mixer/objects/MixerSessionControl.h"
#include "mixer/objects/ModalAlertRequest.h"
#include "model/ApplicationServices.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerFactory.h"
#include "model/MixerServerTree.h"
#include "platform/osdata/OsDataStore.h"
#include "platform/paths/Paths.h"
#include "platform/prompt/PromptService.h"
#include "platform/vexa2/Vexa2Records.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <vector>

namespace
{
// The mode FollowEditMode falls back on when no stored edit mode can be read.
constexpr int kLinearControlsMode = 2;

// Kept outside the root, so the alert's completion can clear it without needing a root that is
// still there.
bool busAlertShowing = false;

// Numbers settling units across roots, so a notice left open by an engine that stopped never names a unit of the
// next.
uint32_t lastSettlingUnit = 0;

// The insert latency of an input: its own answer (custom preamp included), else the sum of its effects'.
int insertLatencyOf (CMxBase* input)
{
    if (auto* channel = dynamic_cast<CMxInput*> (input))
        return channel->GetInsertLatency();

    int total = 0;

    for (int i = 0, n = input->NumChildrenOfType (kEffect); i < n; ++i)
        total += input->FindChild (kEffect, i)->GetIntValue (kPropLatency);

    return total;
}

// The mixer type a connected unit needs; -1 when it is not listed or no mixer type serves it.
int mixerTypeOfUnit (uint64_t hardwareId)
{
    auto& devices = MixerServer::GetDeviceList();

    if (devices.IndexOfDevice (hardwareId) < 0)
        return -1;

    return MixerFactory::getInstance()->GetMixerTypeIdForDevice (devices.GetDeviceTypeByHwID (hardwareId));
}

// A mixer drives a unit only when the unit is of the mixer's type: a 64-channel mixer answers the id of whatever
// unit sits at its place in the unit order, and must not take over a unit of another kind.
bool mixerDrivesUnit (CMxBase* mixer, uint64_t hardwareId)
{
    return CMxMixer::HardwareIdOf (mixer) == hardwareId
           && mixerTypeOfUnit (hardwareId) == mixer->GetIntValue (kPropMixerTypeId);
}

// A MADI mixer online, by object id: assigning units may rebuild the tree and delete mixers.
CMxMixer* suspendedMadiMixer (uint32_t id)
{
    // The same test picks the mixers to suspend and finds them again later. A mixer deleted or
    // gone offline in between answers null and is left out of the resuming.
    auto* mixer = dynamic_cast<CMxMixer*> (MixerServer::FindObjectById (id));
    return mixer != nullptr && mixer->GetIntValue (kPropMixerTypeId) == kMixerTypeM64
                   && mixer->GetBoolValue (kPropDeviceOnline)
               ? mixer
               : nullptr;
}

// Announces a name without changing it, so listeners read it afresh.
void notifyDeviceName (CMxBase* mixer, const juce::String& name)
{
    CMxValueBuffer buffer;
    CMxValueBuffer::PutString (buffer.data(), name);
    mixer->NotifyPropertyChange (kPropDeviceName, buffer.data());
}
} // namespace

//==============================================================================
void CMxRoot::Update (int timerId)
{
    if (timerId == 0)
        MixerServer::GetIdentifySequencer().Step();
    else if (timerId == 1)
        UpdateEverySecond();
}

void CMxRoot::UpdateEverySecond()
{
    if (auto* driver = GetDriver(); driver != nullptr && ! driver->IsOpen (false))
        driver->Reopen();

    (new CheckForDeviceChangeMessage (this))->post();

    FollowEditMode();

    // A request made while the mixer state is not running stays pending until it is.
    if (mixerState == kMixerStateRunning && delayCompCheckRequested)
    {
        // Cleared before the mixers are asked, so a request raised during the check is kept for
        // the next second.
        delayCompCheckRequested = false;

        // Stops at the first mixer that reports its delay compensation exceeded; the ones after it
        // are not asked in this round.
        for (int i = 0, n = GetMixerCount(); i < n; ++i)
            if (auto* mixer = GetMixer (i); mixer != nullptr && mixer->CheckDelayCompExceeded())
                break;
    }

    CheckBusErrors();

    // A change of the dirty flag is announced at most once a second, with the value it has by
    // then; several changes within one second give one notice.
    if (mixerState == kMixerStateRunning && dirtyChanged)
    {
        CMxValueBuffer buffer;
        CMxValueBuffer::PutInt (buffer.data(), dirty ? 1 : 0);
        NotifyPropertyChange (kPropDirty, buffer.data());
        dirtyChanged = false;
    }

    UpdateLoadFigures();

    if (latencyPassRequested)
        UpdateLatencyGroups();
}

// The controls mode follows the edit mode other programs store for the user; the plug-ins take it at the first
// second and at every change, whoever made it.
void CMxRoot::FollowEditMode()
{
    uint32_t stored = 0;
    // Bits 12 to 15 of the stored value are no part of the mode: a stored 0x3002 gives mode 2.
    const auto mode =
        QX::OsDataGetVal (EditModeFlags::kStoredKey, EditModeFlags::kStoredValue, &stored, 0) == QX::osDataNoError
            ? (int32_t) (stored & ~0xF000u)
            : kLinearControlsMode;

    // Compared apart from controlsMode, since the two can differ. In the first second, with a
    // stored mode of 0, the plug-ins hold -1 and are told, while controlsMode is 0 already and its
    // listeners hear nothing.
    if (mode != modeGivenToPlugIns)
        GiveControlsModeToPlugIns (mode);

    if (mode == controlsMode)
        return;

    // Set before the notice, so a listener that reads the property back gets the new mode.
    controlsMode = mode;
    CMxValueBuffer buffer;
    CMxValueBuffer::PutInt (buffer.data(), mode);
    NotifyPropertyChange (kPropControlsMode, buffer.data());
}

void CMxRoot::CheckBusErrors()
{
    // While an alert is open the errors are not cleared either, so those still counted when it
    // closes raise the next one.
    if (GetIntValue (kPropTCATErrorBusErrorMissedCallback) == 0 || busAlertShowing)
        return;

    (void) SetBoolValue (kPropClearTCATErrors, true, 0);

    // Suppressed errors have been cleared by now; only the message is left out.
    if (busAlertSuppressed)
        return;

    ModalAlertRequest alert;
    alert.title = "FireWire Interrupt Detected";
    alert.message = "\nA FireWire connection has changed, or the maximum available bandwidth on the FireWire bus has "
                    "been exceeded. (T01)\n\nIf audio playback is impaired, decrease the Vexa Bandwidth Allocation in "
                    "the Gaugewell & Control Panel application.";
    alert.button1 = "OK";
    alert.iconType = 2;
    alert.numButtons = 1;

    // Set before Run: should the completion come while Run is still working, setting the flag
    // afterwards would leave it true and silence later alerts.
    busAlertShowing = true;
    alert.Run ([] (int) { busAlertShowing = false; });
}

void CMxRoot::UpdateLoadFigures()
{
    // The reference taken here is given back at the end. The early return has none to give back,
    // and any new return after it must release first.
    auto* proxy = MixerServer::AcquireDriverRef (true);

    if (proxy == nullptr)
        return;

    // Without a driver, or with units that report no DSPs, the figures fall to 0 rather than
    // keeping their last values.
    float dsp = 0.0f, pgm = 0.0f, mem = 0.0f;

    if (auto* driver = proxy->GetDriver())
    {
        double dspSum = 0.0, pgmSum = 0.0, memSum = 0.0, dspCount = 0.0;

        for (uint32_t i = 0, n = driver->GetDeviceCount(); i < n; ++i)
        {
            const double count = driver->GetDSPCount (i);
            // Each unit's average is weighted by its number of DSPs. Four DSPs at 50 and two at 20
            // give (200 + 40) / 6 = 40, where a plain mean of the units would give 35.
            dspSum += driver->GetAverageDSPLoad (i) * count;
            pgmSum += driver->GetAveragePGMLoad (i) * count;
            memSum += driver->GetAverageMEMLoad (i) * count;
            dspCount += count;
        }

        if (dspCount > 0.0)
        {
            dsp = (float) (dspSum / dspCount);
            pgm = (float) (pgmSum / dspCount);
            mem = (float) (memSum / dspCount);
        }
    }

    const std::pair<int, float> figures[] = { { kPropTotalDSPLoad, dsp },
                                              { kPropTotalPGMLoad, pgm },
                                              { kPropTotalMEMLoad, mem } };

    for (const auto& [propertyId, value] : figures)
        if (GetFloatValue (propertyId) != value)
            (void) SetFloatValue (propertyId, value, 0);

    MixerServer::ReleaseDriverRef (proxy);
}

// Works in two passes, because the largest latency of a group is known only after the inputs of
// every mixer have been seen. The maps live outside the mixer loop, so one group can span several
// mixers.
void CMxRoot::UpdateLatencyGroups()
{
    const auto mode = GetIntValue (kPropMaxDelayComp);
    std::map<int32_t, uint32_t> largest;
    std::multimap<int32_t, CMxBase*> grouped;

    for (int m = 0, mixers = GetMixerCount(); m < mixers; ++m)
    {
        auto* mixer = GetMixer (m);

        if (mixer == nullptr)
            continue;

        for (int i = 0, n = mixer->NumChildrenOfType (kInput); i < n; ++i)
        {
            auto* input = mixer->FindChild (kInput, i);
            const auto latency = insertLatencyOf (input);
            const auto group = input->GetIntValue (kPropDelayCompGroup);

            // With compensation off, or for an input in no group (a negative number), the input's
            // own latency is set at once and it takes no part in the second pass.
            if (mode == 0 || group < 0)
            {
                (void) input->SetIntValue (kPropLatency, latency, 0);
                continue;
            }

            grouped.emplace (group, input);
            auto& entry = largest[group];
            // A group's entry starts at 0 when first touched. Inputs of 32 and 100 in one group
            // leave 100, which both are then given.
            entry = std::max (entry, (uint32_t) latency);
        }
    }

    for (const auto& [group, input] : grouped)
        (void) input->SetIntValue (kPropLatency, (int32_t) largest[group], 0);
}

//==============================================================================
void CMxRoot::FixMultiUnitOrder()
{
    // Setting an order sets the mixer state running, which repairs the orders again: one repair at a time.
    if (fixingMultiUnitOrder)
        return;

    {
        // The guard ends with this block, before the units and listeners are told.
        const juce::ScopedValueSetter<bool> fixing (fixingMultiUnitOrder, true);

        if (! MultiUnitOrdersFit())
            for (int i = GetMixerCount() - 1; i >= 0; --i)
                (void) CMxBase::FindChild (kMixer, i)->SetIntValue (kPropMultiUnitOrder, i, 0);
    }

    // Runs even when the orders fitted already, so callers can count on units and listeners being
    // brought up to date.
    FollowMultiUnitOrders();
}

bool CMxRoot::MultiUnitOrdersFit()
{
    const auto count = GetMixerCount();
    std::vector<bool> seen ((size_t) count, false);
    // Kept as a flag rather than returning at the first misfit, because a 64-channel MADI mixer
    // further on still makes the whole set count as fitting.
    bool fits = true;

    for (int i = 0; i < count; ++i)
    {
        auto* mixer = CMxBase::FindChild (kMixer, i);

        if (mixer->GetIntValue (kPropMixerTypeId) == kMixerTypeM64)
            return true;

        const auto order = mixer->GetIntValue (kPropMultiUnitOrder);

        // The range tests come first and guard the index into seen. For three mixers, orders 2, 0,
        // 1 fit; 0, 2, 2 fail on the repeated 2, and 0, 1, 3 fail on the range.
        if (order < 0 || order >= count || seen[(size_t) order])
            fits = false;
        else
            seen[(size_t) order] = true;
    }

    return fits;
}

void CMxRoot::FollowMultiUnitOrders()
{
    // Goes by child position and counts the mixers again at each step, so it does not depend on
    // the unit orders it is passing on.
    for (int i = 0; i < NumChildrenOfType (kMixer); ++i)
        if (auto* mixer = dynamic_cast<CMxMixer*> (CMxBase::FindChild (kMixer, i)))
            mixer->FollowMultiUnitOrder();
}

void CMxRoot::HandleDeviceChange()
{
    // The flag stays set while the change waits for a settling unit, so a check arriving meanwhile
    // cannot start a second change over the saved progress.
    if (handlingDeviceChange)
        return;

    handlingDeviceChange = true;
    // Resets the whole progress: first mixer, first unit, and offline mixers open to reuse again.
    deviceChange = {};

    for (int i = 0, n = GetMixerCount(); i < n; ++i)
    {
        if (auto* mixer = GetMixer (i); mixer != nullptr && suspendedMadiMixer (mixer->GetObjectId()) != nullptr)
        {
            mixer->SuspendPlugins();
            // Object ids are kept instead of pointers, because assigning units can replace the
            // session and delete these mixers.
            deviceChange.suspended.push_back (mixer->GetObjectId());
        }
    }

    ContinueDeviceChange();
}

// Runs the device change on from where a settling unit held it, and holds it again at the next one.
void CMxRoot::ContinueDeviceChange()
{
    // A unit may be settling before the change has done anything; then both steps below are
    // skipped and the change waits from the start.
    deviceChange.waiting = IsUnitSettling();

    if (! deviceChange.waiting && ! deviceChange.mixersChecked)
    {
        deviceChange.nextMixer = CheckMixersFrom (deviceChange.nextMixer);
        // With three mixers and a unit settling at index 1, the check goes on from 2 later. If the
        // last mixer's unit settles, the mixers count as checked and the change goes on with the
        // new units.
        deviceChange.mixersChecked = deviceChange.nextMixer >= GetMixerCount();
        deviceChange.waiting = IsUnitSettling();
    }

    if (! deviceChange.waiting)
    {
        AssignNewDevicesFrom (deviceChange.nextUnit);
        deviceChange.waiting = IsUnitSettling();
    }

    // Leaves the handling flag set and the MADI mixers suspended; EndUnitSettling either continues
    // from here or ends the change.
    if (deviceChange.waiting)
        return;

    const auto suspended = std::exchange (deviceChange.suspended, {});
    size_t resumed = 0;

    for (const auto id : suspended)
    {
        if (auto* mixer = suspendedMadiMixer (id))
        {
            mixer->ResumePlugins();
            ++resumed;
        }
    }

    // Fewer resumed than suspended means that a MADI mixer went offline or was deleted during the
    // change, so those still there send their multi-unit configuration again.
    if (resumed != suspended.size())
        for (const auto id : suspended)
            if (auto* mixer = suspendedMadiMixer (id))
                mixer->ApplyMultiUnitConfig();

    // Has to be cleared before the units are counted below: TakeUnitsWithoutMixer may call
    // HandleDeviceChange, which does nothing while the flag is set.
    handlingDeviceChange = false;
    FollowMultiUnitOrders();

    // Taken and cleared in one step, so one request gives one count, even though that count may
    // start a new device change that resets the progress.
    if (std::exchange (deviceChange.unitsWaitedFor, false))
        TakeUnitsWithoutMixer();
}

void CMxRoot::TakeUnitsWithoutMixer()
{
    // Behind a change that waits for a settling unit, the units are counted once it has ended.
    if (deviceChange.waiting)
    {
        deviceChange.unitsWaitedFor = true;
        return;
    }

    // Only units a mixer type serves can want a mixer: a unit none serves would start the handling (suspending
    // and resuming the MADI mixers' plug-ins, announcing their names) every second.
    if ((uint32_t) MixerServer::GetDeviceList().CountServedDevices() > (uint32_t) GetMixerCount())
        HandleDeviceChange();
}

uint32_t CMxRoot::BeginUnitSettling()
{
    // The number is raised before it is used, so the first unit gets 1 and no number repeats when
    // a new root is built.
    settlingUnits.push_back (++lastSettlingUnit);
    return lastSettlingUnit;
}

bool CMxRoot::WaitsForUnit (uint32_t unit) const
{
    return std::find (settlingUnits.begin(), settlingUnits.end(), unit) != settlingUnits.end();
}

void CMxRoot::EndUnitSettling (uint32_t unit, bool settled)
{
    // A number that is not in the list changes nothing here.
    settlingUnits.erase (std::remove (settlingUnits.begin(), settlingUnits.end(), unit), settlingUnits.end());

    if (! deviceChange.waiting)
        return;

    // ContinueDeviceChange looks at the list again, so the change stays held while another unit is
    // still settling.
    if (settled)
        return ContinueDeviceChange();

    // A quit or the engine's stop closed the notice: the device change ends here, sending nothing more to the units;
    // should a quit be called off, the next second's check starts afresh.
    for (const auto id : std::exchange (deviceChange.suspended, {}))
        if (auto* mixer = suspendedMadiMixer (id))
            mixer->ResumePlugins();

    // With waiting cleared, other units that end their settling later return early above and
    // cannot revive the ended change.
    deviceChange.waiting = false;
    handlingDeviceChange = false;
}

void CMxRoot::CheckMixersForOnlineStatusChanges()
{
    (void) CheckMixersFrom (0);
}

// Answers the index after the mixer whose unit began to settle, or the mixer count when it got
// through them. The count is taken once at the start.
int CMxRoot::CheckMixersFrom (int first)
{
    auto& devices = MixerServer::GetDeviceList();
    const auto n = GetMixerCount();

    for (int i = first; i < n; ++i)
    {
        auto* mixer = GetMixer (i);

        if (mixer == nullptr)
            continue;

        const auto id = CMxMixer::HardwareIdOf (mixer);
        const auto name = mixer->GetStringValue (kPropDeviceName);

        // An id that belongs to no real unit can never be online, so the mixer is set offline
        // without a look at the device list.
        if (MixerServer::ClassifyHwId (id) != kHwIdUnit)
        {
            (void) mixer->SetBoolValue (kPropDeviceOnline, false, 0);
            notifyDeviceName (mixer, name);
            continue;
        }

        if (mixer->GetIntValue (kPropMixerTypeId) == kMixerTypeM64)
            notifyDeviceName (mixer, name);

        // Being listed is not enough: a MADI mixer can answer the id of a unit of another type,
        // and mixerDrivesUnit rules that out.
        const bool present = devices.IndexOfDevice (id) >= 0 && mixerDrivesUnit (mixer, id);

        // Mixers whose state already matches are passed over. One whose unit is present but
        // refused for its firmware stays offline, so it comes through here again at each check.
        if (mixer->GetBoolValue (kPropDeviceOnline) == present)
            continue;

        (void) mixer->SetBoolValue (kPropDeviceOnline, present && CheckUnitFirmware (id), 0);

        // Coming online may have started a settling unit; stopping here keeps the later mixers
        // from being touched until it is done.
        if (IsUnitSettling())
            return i + 1;
    }

    return n;
}

void CMxRoot::AssignNewDevicesFrom (int32_t first)
{
    auto& devices = MixerServer::GetDeviceList();
    // A reference into the saved progress, so a decision made before a wait still holds when the
    // loop goes on afterwards.
    auto& reuse = deviceChange.reuse;

    for (int32_t unit = first; unit < devices.GetDeviceCount(); ++unit)
    {
        // Counted afresh for each unit, since the unit before may have added a mixer or replaced
        // the session.
        const auto count = GetMixerCount();
        const auto id = devices.GetDeviceHwID (unit);
        const auto mixerType = mixerTypeOfUnit (id);
        bool found = false;

        // A mixer that already drives this unit counts even while it is offline, as after a
        // firmware refusal, so the unit does not get a second one.
        for (int i = 0; i < count && ! found; ++i)
            if (auto* mixer = GetMixer (i); mixer != nullptr && mixerDrivesUnit (mixer, id))
                found = true;

        if (! found && reuse && count > 0)
        {
            for (int i = 0; i < count; ++i)
            {
                auto* mixer = GetMixer (i);

                // The firmware check comes last because it can open a prompt and another
                // application; it runs only once a mixer of the right type is free.
                if (mixer == nullptr || mixer->GetIntValue (kPropMixerTypeId) != mixerType
                    || mixer->GetBoolValue (kPropDeviceOnline) || ! CheckUnitFirmware (id))
                    continue;

                // A mixer that does not take the hardware id is passed over and the next one of
                // the type is tried.
                if (mixer->SetInt64Value (kPropDeviceHwID, (int64_t) id, 0) != kMxSuccess)
                    continue;

                (void) mixer->SetBoolValue (kPropDeviceOnline, true, 0);
                found = true;
                break;
            }
        }

        // Once one unit finds no mixer, the units after it no longer take over offline mixers in
        // this change, and this holds across a wait.
        if (! found)
            reuse = false;

        if (! found && mixerType != -1)
        {
            CMxBase* mixer = nullptr;
            // Both parts are needed: the unit was connected before the session was loaded, and the
            // loaded session drives at least one unit.
            const bool joinsLoadedSession =
                MixerSessionControl::get().WasHardwareOnlineBeforeReload (id) && AnyMixerOnline();

            // Without mixers AllMixersOnline answers true, so the first unit of an empty root is
            // added from its type's default session and replaces nothing.
            if (AllMixersOnline() || joinsLoadedSession)
            {
                mixer = MixerSessionControl::get().LoadDefaultSessionForType (mixerType, id, true);
                MixerSessionControl::get().SyncMergedMixerInputs (mixer);
            }
            else
            {
                MixerSessionControl::get().NewSession (mixerType, id);
                // NewSession replaces the tree, so the mixer is looked up again by the unit's id;
                // it may be null, which the test below allows for.
                mixer = FindMixerByHwID (id);

                CMxValueBuffer buffer;
                CMxValueBuffer::PutString (buffer.data(), Paths::getNewDeviceSessionFile().getFullPathName());
                (void) SetPropertyValue (kPropSessionGetName, buffer.data(), 0);
            }

            // A refused unit keeps the mixer just made for it, but that mixer is not set online.
            if (mixer != nullptr && CheckUnitFirmware (id))
            {
                // count dates from before the load. With one mixer then and a second one added,
                // mix merge goes on if both are of one type; after a replacement that leaves a
                // single mixer it goes off, since AllMixersSameType needs two.
                if (count == 1)
                    (void) SetBoolValue (kPropMixMerge, AllMixersSameType(), 0);

                (void) mixer->SetBoolValue (kPropDeviceOnline, true, 0);
            }
        }

        busAlertSuppressed = SkipFireWireAlert();
        // Moved on before the possible return, so the unit that settles is not assigned again when
        // the change continues.
        deviceChange.nextUnit = unit + 1;

        if (IsUnitSettling())
            return;
    }
}

bool CMxRoot::CheckUnitFirmware (uint64_t hardwareId)
{
    auto* driver = GetDriver();
    uint8_t record[Vexa2Records::DeviceInfo::size] = {};

    // No driver, a failed read or a zero id in the record refuses the unit silently; only a
    // version that was really read leads to a message.
    if (driver == nullptr || driver->GetDeviceInfoByHwID (hardwareId, record, sizeof (record)) != 0
        || Vexa2Records::readU64 (record, Vexa2Records::DeviceInfo::guid) == 0)
        return false;

    const auto firmware = Vexa2Records::readU32 (record, Vexa2Records::DeviceInfo::firmwareVersion);

    // Only the top byte counts: 0x05010000 passes, while 0x04FF0000 and 0x06000000 are refused.
    if ((firmware & 0xFF000000u) == 0x05000000u)
        return true;

    // Asked for at every refusal, unlike the message below, which is held back after the first
    // time.
    ApplicationServices::get().invokeCommandAsync (ApplicationServices::kOpenMeterApplicationCommand);

    // The check runs again at every device change: the user hears of a unit once, not at each of them.
    if (firmwareRefusalsTold.insert ({ hardwareId, firmware }).second)
    {
        // The type can be -1 for a unit that is not listed or not served; the text then says just
        // "unit".
        const auto type = mixerTypeOfUnit (hardwareId);
        const auto kind = type >= 0 ? MixerFactory::getInstance()->GetMixerTypeName (type) + " unit" : "unit";
        const auto major = juce::String (firmware >> 24);
        std::cerr << "ERROR: the " << kind << " with hardware id " << hardwareId << " runs firmware version " << major
                  << "; it stays offline until it runs version 5" << std::endl;
        PromptService::get().showMessage (
            PromptService::Icon::warning, "Unit Firmware Not Supported",
            "The " + kind + " with hardware id " + juce::String (hardwareId) + " runs firmware version " + major
                + ". Korvala works with units running firmware version 5 only, so this unit stays offline.\n\n"
                  "Update the unit's firmware with the Gaugewell & Control Panel application, then connect it again.");
    }

    return false;
}

bool CMxRoot::SkipFireWireAlert()
{
    auto* driver = GetDriver();
    bool skip = false;

    if (driver == nullptr)
        return false;

    for (uint32_t i = 0, n = driver->GetDeviceCount(); i < n; ++i)
    {
        uint8_t record[Vexa2Records::DeviceInfo::size] = {};

        // A unit whose record cannot be read has no say in the answer.
        if (driver->GetDeviceInfo (i, record, sizeof (record)) != 0)
            continue;

        switch (Vexa2Records::readU32 (record, Vexa2Records::DeviceInfo::deviceKind))
        {
            case 3:
            case 6:
            case 9:
            // One unit of these kinds decides for the whole bus, whatever the others are: kinds 5
            // and 3 together answer false, 5 and 7 answer true.
            case 10: return false;

            case 5:
            case 7:
            case 8:
            case 11: skip = true; break;

            default: break;
        }
    }

    // Still false when no unit was read or none had a listed kind, so the alert stays on unless a
    // unit gives a reason to silence it.
    return skip;
}
