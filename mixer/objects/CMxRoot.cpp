/*
 * Holds the top object of the mixer tree and answers reads, writes and JSON descriptions of its
 * properties by property id. A write enters SetProperty, which checks the value or hands it to a
 * helper; the helper keeps it in a field, often copies it to GlobalSettings, and may pass it on to
 * the mixers. Mixers are looked up in two ways that must not be confused: CMxBase::FindChild takes
 * their position among the children, while the FindChild here takes their index, which follows the
 * unit order. Sessions and snapshots are loaded through a service from EngineServices, which may
 * be absent, and whose answer may come after the write has returned.
 */
#include "mixer/objects/CMxRoot.h"
#include "model/EditModeFlags.h"

#include "device/CVexa2Info.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/devices/IdentifyLEDSequencer.h"
#include "mixer/devices/MixerServerDevices.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/SnapshotVolumes.h"
#include "model/CMxFailureLog.h"
#include "model/CMxValueBuffer.h"
#include "model/EngineServices.h"
#include "model/GlobalSettings.h"
#include "model/LaterSetAnswer.h"
#include "model/MixerKnobMode.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "platform/files/FileWriteQueue.h"
#include "platform/osdata/OsDataStore.h"
#include "platform/paths/Paths.h"
#include "platform/text/NumberText.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <set>
#include <utility>

namespace
{

const EngineServices& services()
{
    return EngineServices::Get();
}

GlobalSettings& settings()
{
    // Creates the settings object if there is none yet. GetProperty and SetProperty also use
    // getInstanceWithoutCreating, whose result can be null and has to be tested.
    return *GlobalSettings::getInstance();
}

// A snapshot name names a file inside the snapshots folder only as plain relative components: none empty, "."
// or "..", no backslash or NUL. Names from remote clients never reach another folder.
juce::File getSnapshotFile (const juce::String& name)
{
    // Checks nothing itself. RecallSnapshot and ClearSnapshotIfMissing both test the name with
    // Paths::isPlainRelativePath first, which matters because getChildFile follows ".." and takes
    // an absolute path as it stands.
    return Paths::getSnapshotsFolder().getChildFile (name + MixerServer::kSessionFileExtension);
}

juce::var makeValueEntry (const juce::var& value, const juce::String& text)
{
    // The new object is reference counted: turning it into the returned var takes the first
    // reference, so nobody has to delete it.
    auto* entry = new juce::DynamicObject();
    entry->setProperty ("value", value);
    entry->setProperty ("string", text);
    return entry;
}

int describeValues (const juce::String& type, const juce::Array<juce::var>& values, char** description)
{
    auto* object = new juce::DynamicObject();
    // Holds the reference that keeps the object alive until it has been turned into text; the
    // properties set through the pointer below show up in it too.
    const juce::var result (object);
    object->setProperty ("type", type);
    object->setProperty ("values", values);
    return CMxJsonToCString (result, description);
}

// The rate of a sample-rate list name: its leading number times 1000, truncated ("44.1kHz" is 44100).
int32_t rateOfName (const juce::String& name)
{
    // Reading the number stops at the first character that is not part of it, so "88.2kHz" gives
    // 88.2 and then 88200.
    return (int32_t) (name.getDoubleValue() * 1000.0);
}
} // namespace

// Each row holds a name, the value used by properties and settings, and the code for the hardware.
// ClockSourceToHwCode goes from the second column to the third. The codes do not follow the order
// of the rows, and 0 is a valid one.
const CMxRoot::ClockSourceRow CMxRoot::kClockSourceTable[5] = { { "Internal", kClockSourceInternal, 12 },
                                                                { "S/PDIF", kClockSourceSpdif, 0 },
                                                                { "ADAT", kClockSourceAdat, 5 },
                                                                { "Word Clock", kClockSourceWordClock, 7 },
                                                                { "MADI", kClockSourceMadi, 6 } };

//==============================================================================
CMxRoot::CMxRoot()
    : CMxBase (kRoot, "Root", kClassVersion)
{
    InitSampleRateList();
    InitClockSourceList();
    Open();
    AddPostCommands();
}

CMxRoot::~CMxRoot() = default;

void CMxRoot::InitSampleRateList()
{
    // The key is the name shown and the value a code kept as text. DescribeSampleRates works out
    // the rate in Hz from the key, so the leading number of a name must stay the rate in kHz.
    sampleRateList.set ("44.1kHz", "1");
    sampleRateList.set ("48kHz", "2");
    sampleRateList.set ("88.2kHz", "3");
    sampleRateList.set ("96kHz", "4");
}

void CMxRoot::InitClockSourceList()
{
    // Offers three of the five sources in kClockSourceTable. The values are numbers kept as text,
    // which DescribeClockSources turns back into integers.
    clockSourceList.set ("Internal", "0");
    clockSourceList.set ("Word Clock", "1");
    clockSourceList.set ("MADI", "4");
}

void CMxRoot::AddPostCommands()
{
    // The maker is asked at this moment, during construction. Without one, no command handlers are
    // added here.
    if (const auto& maker = services().commandMaker)
        for (auto& handler : maker())
            AddCommand (handler);
}

void CMxRoot::Wait (int milliseconds)
{
    // A wait supplied by the services replaces the plain sleep, which blocks the calling thread
    // for the whole time.
    if (const auto& wait = services().rootWait)
        wait (milliseconds);
    else
        juce::Thread::sleep (milliseconds);
}

//==============================================================================
CMxBase* CMxRoot::FindChild (int objectType, int index)
{
    // For mixers the index is not the position among the children, so they take the lookups below;
    // other types keep the lookup by position of the base class.
    if (objectType != kMixer)
        return CMxBase::FindChild (objectType, index);

    if (HasMadiMixer())
    {
        const auto mixers = GetMixersByIndexBesideMadi();
        // An index below 0 or past the last mixer gives null, so callers can probe without knowing
        // the count.
        return index >= 0 && index < (int) mixers.size() ? mixers[(size_t) index] : nullptr;
    }

    // Without MADI mixers the unit orders are the places of the units in one order, each once.
    for (int i = 0, n = NumChildrenOfType (kMixer); i < n; ++i)
        if (auto* mixer = CMxBase::FindChild (kMixer, i); mixer->GetIntValue (kPropMultiUnitOrder) == index)
            return mixer;

    return nullptr;
}

// The reverse of FindChild for mixers: the index returned here leads back to the same mixer. It is
// -1 for null, for an object that is not a mixer, and for one whose parent is not this root.
int CMxRoot::GetMixerIndex (const CMxBase* mixer)
{
    if (mixer == nullptr || mixer->GetParentId() != GetObjectId() || mixer->GetObjectType() != kMixer)
        return -1;

    // The cast is there to call the property getter through a const pointer; the mixer is only
    // read.
    if (! HasMadiMixer())
        return const_cast<CMxBase*> (mixer)->GetIntValue (kPropMultiUnitOrder);

    // Uses the same list as FindChild, so the two agree on the index while a MADI mixer is
    // present.
    const auto mixers = GetMixersByIndexBesideMadi();
    const auto found = std::find (mixers.begin(), mixers.end(), mixer);
    return found != mixers.end() ? (int) (found - mixers.begin()) : -1;
}

// Goes through the children by position with CMxBase::FindChild. The FindChild of this class calls
// this method for mixers, so using it here would recurse without end.
bool CMxRoot::HasMadiMixer()
{
    for (int i = 0, n = NumChildrenOfType (kMixer); i < n; ++i)
        if (CMxBase::FindChild (kMixer, i)->GetIntValue (kPropMixerTypeId) == kMixerTypeM64)
            return true;

    return false;
}

// The mixers by index in a session holding a MADI mixer. The MADI mixers keep their positions (they take their
// units by position); the other mixers fill the remaining indexes in their unit order, which counts from 0 among
// them alone, so the indexes put their units in the order the units are told, wherever the MADI mixers sit.
std::vector<CMxBase*> CMxRoot::GetMixersByIndexBesideMadi()
{
    // Example with three mixers: position 0 has unit order 1, position 1 is a MADI mixer, position
    // 2 has unit order 0. The MADI mixer keeps index 1. The others are collected as (1, 0) and (0,
    // 2) and sorted to (0, 2), (1, 0), so index 0 goes to the mixer at position 2 and index 2 to
    // the one at position 0.
    const auto count = NumChildrenOfType (kMixer);
    std::vector<CMxBase*> byIndex ((size_t) count, nullptr);
    std::vector<std::pair<int, int>> others; // (unit order, position); equal orders go by position

    for (int i = 0; i < count; ++i)
    {
        auto* mixer = CMxBase::FindChild (kMixer, i);

        if (mixer->GetIntValue (kPropMixerTypeId) == kMixerTypeM64)
            byIndex[(size_t) i] = mixer;
        else
            others.emplace_back (mixer->GetIntValue (kPropMultiUnitOrder), i);
    }

    std::sort (others.begin(), others.end());
    // There are as many entries in the list as empty slots, because the loop above sends each
    // mixer either to its slot or to this list. The iterator therefore cannot run past the end.
    auto next = others.begin();

    for (auto& slot : byIndex)
        if (slot == nullptr)
            slot = CMxBase::FindChild (kMixer, (next++)->second);

    return byIndex;
}

CMxMixer* CMxRoot::GetMixer (int index)
{
    // Null when no mixer has this index or when the child is not a CMxMixer; the cast passes a
    // null on.
    return dynamic_cast<CMxMixer*> (FindChild (kMixer, index));
}

void CMxRoot::GetExportedProperties (std::set<int>& propertyIds)
{
    CMxBase::GetExportedProperties (propertyIds);
    propertyIds.insert ({ kPropMixerState, kPropSampleRate, kPropClockSource, kPropClockLocked, kPropDirty, kPropTempo,
                          kPropMaxDelayComp, kPropSnapshot, kPropPrimedSnapshot, kPropFirstMADIChannelBlockIndex,
                          kPropTotalDSPLoad, kPropTotalPGMLoad, kPropTotalMEMLoad, kPropControlsMode,
                          kPropAppCommand });
}

void CMxRoot::SetDirty (bool isDirty)
{
    // Changes made before the mixer runs, or after it has left that state, do not mark the session
    // as changed.
    if (mixerState != kMixerStateRunning)
        return;

    dirty = isDirty;
    // Raised on every accepted call, also when the flag keeps its value, so it tells that the flag
    // was set and not that it differs.
    dirtyChanged = true;
}

//==============================================================================
CMxMixer* CMxRoot::FindMixerByHwID (uint64_t hardwareId)
{
    // Goes by index, so if two mixers carry the same id the one with the lower index is found. The
    // property is signed and the cast keeps its bits, so ids with the top bit set compare
    // correctly.
    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        if (auto* mixer = GetMixer (i);
            mixer != nullptr && (uint64_t) mixer->GetInt64Value (kPropDeviceHwID) == hardwareId)
            return mixer;

    return nullptr;
}

CMxBase* CMxRoot::FindMixerOfUnit (uint64_t hardwareId)
{
    return FindMixerByHwID (hardwareId);
}

bool CMxRoot::IsHwIDUsedByOther (uint64_t hardwareId, const CMxBase* mixer)
{
    // Compares by position and leaves out the mixer asked about, so a mixer does not clash with
    // its own id. With null for the mixer, every child is compared.
    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        if (auto* other = CMxBase::FindChild (kMixer, i);
            other != mixer && (uint64_t) other->GetInt64Value (kPropDeviceHwID) == hardwareId)
            return true;

    return false;
}

uint64_t CMxRoot::FindUnusedHwID()
{
    std::set<uint64_t> used;

    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        used.insert ((uint64_t) CMxBase::FindChild (kMixer, i)->GetInt64Value (kPropDeviceHwID));

    // Takes the lowest free id: with 1, 2 and 5 in use the answer is 3. Since the search starts at
    // 1, the 0 returned below can only mean that none is free up to 32766.
    for (uint64_t id = 1; id <= 32766; ++id)
        if (used.count (id) == 0)
            return id;

    return 0;
}

bool CMxRoot::AllMixersSameType()
{
    const auto count = GetMixerCount();

    // With no mixer or a single one there is nothing to compare, and the answer is false.
    if (count < 2)
        return false;

    const auto type = CMxBase::FindChild (kMixer, 0)->GetIntValue (kPropMixerTypeId);

    for (int i = 1; i < count; ++i)
        if (CMxBase::FindChild (kMixer, i)->GetIntValue (kPropMixerTypeId) != type)
            return false;

    return true;
}

// True when there are no mixers at all, while AnyMixerOnline is false then. Callers that need at
// least one unit have to ask for both.
bool CMxRoot::AllMixersOnline()
{
    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        if (! CMxBase::FindChild (kMixer, i)->GetBoolValue (kPropDeviceOnline))
            return false;

    return true;
}

bool CMxRoot::AnyMixerOnline()
{
    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        if (CMxBase::FindChild (kMixer, i)->GetBoolValue (kPropDeviceOnline))
            return true;

    return false;
}

int32_t CMxRoot::ClockSourceToHwCode (int32_t value)
{
    for (const auto& row : kClockSourceTable)
        if (row.value == value)
            return row.hardwareCode;

    // Failure has to be a negative number because 0 is the code of a real source in the table.
    return -1;
}

int CMxRoot::NotifyClockSource (int32_t value)
{
    // A value without a row in the table is refused before anything is announced.
    if (ClockSourceToHwCode (value) < 0)
        return kMxErrValueRejected;

    CMxValueBuffer buffer;
    CMxValueBuffer::PutInt (buffer.data(), clockSource);
    NotifyPropertyChange (kPropClockSource, buffer.data());
    return kMxSuccess;
}

int CMxRoot::GetTotalSoloCount()
{
    int total = 0;

    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        total += CMxBase::FindChild (kMixer, i)->GetIntValue (kPropSoloCount);

    return total;
}

void CMxRoot::ToggleSoloClear()
{
    // Decided once, before the first mixer is touched. Clearing one mixer changes the total, so
    // asking again inside the loop could give later mixers the opposite direction.
    const bool anySoloed = GetTotalSoloCount() > 0;

    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        if (auto* mixer = dynamic_cast<CMxMixer*> (CMxBase::FindChild (kMixer, i)))
            mixer->ClearOrRestoreSolos (anySoloed);
}

void CMxRoot::SetSnapshot (const juce::String& name, bool notify)
{
    // The name has to be stored before the notification, because the buffer sent out is filled by
    // GetProperty from this very field.
    snapshot = name;

    if (notify)
    {
        CMxValueBuffer buffer;
        GetProperty (kPropSnapshot, buffer.data());
        NotifyPropertyChange (kPropSnapshot, buffer.data());
    }
}

void CMxRoot::SetPrimedSnapshot (const juce::String& name, bool notify)
{
    primedSnapshot = name;

    if (notify)
    {
        CMxValueBuffer buffer;
        GetProperty (kPropPrimedSnapshot, buffer.data());
        NotifyPropertyChange (kPropPrimedSnapshot, buffer.data());
    }
}

int CMxRoot::RecallSnapshot (const juce::String& name)
{
    // The name is tested before a file is built from it, so a name that would lead out of the
    // snapshots folder ends here with the same answer as a snapshot that does not exist.
    if (! Paths::isPlainRelativePath (name) || ! Paths::getSnapshotsFolder().isDirectory())
    {
        CMxFailureLog::Report ("Unable to recall snapshot \"" + name + "\": there is no such snapshot");
        return kMxErrNotFound;
    }

    const auto file = getSnapshotFile (name);

    // A save of this snapshot still being written is the one recalled.
    FileWriteQueue::get().waitFor (file);

    // LoadSessionFileFromSet calls the loader without looking, and calling an empty std::function
    // throws, so it is tested first. OpenSessionFile does the same.
    if (! services().sessionFileLoader)
    {
        CMxFailureLog::Report ("Unable to recall snapshot \"" + name + "\": no session can be loaded now");
        return kMxErrNotSupported;
    }

    // Comes after the wait above, so a snapshot whose first save was still in the queue is not
    // reported as missing.
    if (! file.exists())
    {
        CMxFailureLog::Report ("Unable to recall snapshot \"" + name + "\": " + file.getFullPathName()
                               + " does not exist");
        return kMxErrNotFound;
    }

    // The loader reads only a regular file, and says why it does not load one; the name becomes that of the
    // snapshot once it is really loaded. A load that waits for the user's answer names it, and announces it, then.
    return LoadSessionFileFromSet (file, false,
                                   [name] (int loaded, bool waited)
                                   {
                                       // The load can end long after this call has returned, so
                                       // the root is looked up again instead of being captured,
                                       // and the name is captured as a copy.
                                       auto* root = dynamic_cast<CMxRoot*> (MixerServer::GetRoot());

                                       if (loaded != kMxSuccess || root == nullptr)
                                           return;

                                       // Passes on whether the load had to wait: then the name is
                                       // announced from here, otherwise it is just stored. A load
                                       // that failed has left above, so the former name and the
                                       // dirty flag stay as they were.
                                       root->SetSnapshot (name, waited);
                                       (void) root->SetBoolValue (kPropDirty, false, 0);
                                   });
}

// Needs a session file loader to be present, which both callers check. The callback may be empty,
// as OpenSessionFile passes it.
int CMxRoot::LoadSessionFileFromSet (const juce::File& file, bool askToSave,
                                     std::function<void (int result, bool waited)> loaded)
{
    // The inner function refers to the arguments of this call, so it is good only until this
    // method returns; what has to outlive it is moved into the other callback.
    return LaterSetAnswer::Run ([&] (auto done) { services().sessionFileLoader (file, askToSave, std::move (done)); },
                                std::move (loaded));
}

void CMxRoot::ClearSnapshotIfMissing (int propertyId)
{
    const auto& name = propertyId == kPropSnapshot ? snapshot : primedSnapshot;
    // Something in the way counts as missing too: existsAsFile is false for a folder that bears
    // the name of the snapshot file.
    const bool present = Paths::getSnapshotsFolder().isDirectory() && Paths::isPlainRelativePath (name)
                         && getSnapshotFile (name).existsAsFile();

    if (present)
        return;

    // For an id other than these two the primed name has been examined above, but nothing is
    // cleared.
    if (propertyId == kPropSnapshot)
        SetSnapshot ({}, true);
    else if (propertyId == kPropPrimedSnapshot)
        SetPrimedSnapshot ({}, true);
}

// Keeps the tempo for reads and for the session, then hands it to the mixers by position, so their
// unit order plays no part.
void CMxRoot::SetTempo (float newTempo)
{
    tempo = newTempo;

    for (int i = 0, n = GetMixerCount(); i < n; ++i)
        if (auto* mixer = dynamic_cast<CMxMixer*> (CMxBase::FindChild (kMixer, i)))
            mixer->SetTempo (newTempo);
}

void CMxRoot::SetPTMode (bool on)
{
    // The field answers property reads and the setting keeps the choice beyond this object, so
    // both have to be written together.
    ptMode = on;
    settings().SetPTMode (on);
}

void CMxRoot::SetV2Cue4Mode (bool on)
{
    v2Cue4Mode = on;
    settings().SetV2Cue4Mode (on);
}

int CMxRoot::GetClipHold()
{
    // Clip hold and peak hold have no field in this class; reads and writes go straight to
    // GlobalSettings.
    return settings().GetClipHold();
}

void CMxRoot::SetClipHold (int mode)
{
    settings().SetClipHold (mode);
}

int CMxRoot::GetPeakHold()
{
    return settings().GetPeakHold();
}

void CMxRoot::SetPeakHold (int mode)
{
    settings().SetPeakHold (mode);
}

void CMxRoot::SetBufferSizeDirect (int32_t size)
{
    // Stores the size as given, without a range check and without a notification.
    bufferSize = size;
    settings().SetBufferSize (size);
}

void CMxRoot::SetClockSourceDirect (int32_t value)
{
    // Only stores the value here. SetProperty hands the field to ApplyClockSource when the mixer
    // state is set to running.
    clockSource = value;
    settings().SetClockSource (value);
}

//==============================================================================
bool CMxRoot::ReadMixMerge()
{
    // Worked out anew from the mixers on each read, not taken from the stored mixMerge. It is true
    // for exactly two mixers of the same type if that is one of the two types named below, and for
    // two or more mixers that are all of the 64-channel MADI type. Three mixers of one of the two
    // named types give false.
    const auto count = GetMixerCount();

    if (count < 2)
        return false;

    if (count == 2)
    {
        auto* first = FindChild (kMixer, 0);
        auto* second = FindChild (kMixer, 1);

        if (first != nullptr && second != nullptr)
        {
            const auto type = first->GetIntValue (kPropMixerTypeId);

            if (type == second->GetIntValue (kPropMixerTypeId) && (type == kMixerTypeTalvern || type == kMixerTypeT16))
                return true;
        }
    }

    for (int i = 0; i < count; ++i)
    {
        auto* mixer = FindChild (kMixer, i);

        if (mixer == nullptr || mixer->GetIntValue (kPropMixerTypeId) != kMixerTypeM64)
            return false;
    }

    return true;
}

void CMxRoot::SetControlsMode (int32_t mode)
{
    controlsMode = mode;

    uint32_t stored = 0;
    // Bits 12 to 15 of the stored number do not belong to the mode and are carried over; the other
    // bits are replaced. With 0x3001 stored and mode 2, 0x3000 is kept and 0x3002 is written. If
    // the read fails there is nothing to keep and the mode is written alone.
    const auto keptBits =
        QX::OsDataGetVal (EditModeFlags::kStoredKey, EditModeFlags::kStoredValue, &stored, 0) == QX::osDataNoError
            ? stored & 0xF000u
            : 0u;
    QX::OsDataSetVal (EditModeFlags::kStoredKey, EditModeFlags::kStoredValue, (uint32_t) mode | keptBits, 0);
    GiveControlsModeToPlugIns (mode);
}

// Leaves controlsMode and the stored number alone, so the plug-ins can be given a mode without
// changing the one the user has chosen.
void CMxRoot::GiveControlsModeToPlugIns (int32_t mode)
{
    modeGivenToPlugIns = mode;
    MixerKnobMode::SetDefaultKnobMode (mode);

    if (const auto& handler = services().editKnobModeHandler)
        handler (mode);
}

void CMxRoot::HandleAppCommand (int64_t value)
{
    const auto command = (uint64_t) value;

    // The command is packed in bytes: the lowest is the LED mode, the second must be 1 and the
    // third 6. For example 0x060102 passes and sets LED mode 2. Other commands are dropped without
    // an error.
    if (((command >> 8) & 0xFF) != 1 || ((command >> 16) & 0xFF) != 6)
        return;

    // This is the mixer with index 0, which need not be the first child.
    if (auto* mixer = FindChild (kMixer, 0))
        MixerServer::GetIdentifySequencer().SetLEDMode ((uint64_t) mixer->GetInt64Value (kPropDeviceHwID),
                                                        (int32_t) (command & 0xFF));
}

int CMxRoot::OpenSessionFile (const juce::String& name)
{
    // Without a loader nothing is opened and the write still succeeds, where RecallSnapshot
    // answers kMxErrNotSupported.
    if (! services().sessionFileLoader)
        return kMxSuccess;

    // A full path names a file the user picked on this machine; any other name is a session in the sessions
    // folder, with or without its extension, never a file of the working or the home folder.
    auto file = name.startsWithChar ('/') ? juce::File (name) : juce::File();

    // The extension is added only if it is not there, so both spellings of a session lead to the
    // same file. A name that is not a plain relative path leaves the file empty, which the next
    // test turns into an error.
    if (file == juce::File() && Paths::isPlainRelativePath (name))
        file = Paths::getDefaultSessionsFolder().getChildFile (
            name.endsWith (MixerServer::kSessionFileExtension) ? name : name + MixerServer::kSessionFileExtension);

    if (file == juce::File())
    {
        CMxFailureLog::Report ("SessionFile: "
                               + Paths::whyNotPlain (name, "\"" + name + "\" names no session in the sessions folder"));
        return kMxErrNotFound;
    }

    // Lets the user be asked about saving first, which a snapshot recall does not. No callback is
    // needed, as there is no snapshot name to store.
    return LoadSessionFileFromSet (file, true, nullptr);
}

//==============================================================================
int CMxRoot::GetProperty (int propertyId, void* value)
{
    // May be null, and a read must not bring the settings into being through this pointer; the
    // case that uses it falls back to 0.
    auto* prefs = GlobalSettings::getInstanceWithoutCreating();

    switch (propertyId)
    {
        case kPropSampleRate: CMxValueBuffer::PutInt (value, sampleRate); return kMxSuccess;
        case kPropBufferSize: CMxValueBuffer::PutInt (value, bufferSize); return kMxSuccess;
        case kPropClockSource: CMxValueBuffer::PutInt (value, clockSource); return kMxSuccess;
        case kPropClipHold: CMxValueBuffer::PutInt (value, GetClipHold()); return kMxSuccess;
        case kPropPeakHold: CMxValueBuffer::PutInt (value, GetPeakHold()); return kMxSuccess;
        case kPropClockLocked: CMxValueBuffer::PutBool (value, clockLocked); return kMxSuccess;

        // These act when they are written and have no state of their own, so a read gives false.
        case kPropSoloClear:
        case kPropSampleRateListChanged:
        case kPropClockSourceListChanged:
        case kPropDeviceListChanged:
        case kPropBufferSizeListChanged:
        case kPropClearTCATErrors: CMxValueBuffer::PutBool (value, false); return kMxSuccess;

        case kPropClockSourceListGetNames:
            // The reader gets a copy of its own, so nothing it does to the list reaches the one
            // kept here.
            CMxValueBuffer::PutNameList (value, std::make_unique<juce::StringPairArray> (clockSourceList));
            return kMxSuccess;

        case kPropSampleRateListGetNames:
        {
            auto list = std::make_unique<juce::StringPairArray>();

            // When the rate cannot be changed from here, the list shrinks to one entry, the rate
            // the bus has now, in the same form of name and code text as the full list.
            if (GetBus().IsRateReadOnly())
            {
                const auto code = GetBus().GetClockCode();
                list->set (GetSampleRateName (code), juce::String (code));
            }
            else
            {
                *list = sampleRateList;
            }

            CMxValueBuffer::PutNameList (value, std::move (list));
            return kMxSuccess;
        }

        case kPropMaxDelayComp: CMxValueBuffer::PutInt (value, maxDelayComp); return kMxSuccess;
        // Commands are carried out on writing and not kept, so there is nothing to read back.
        case kPropAppCommand: CMxValueBuffer::PutInt64 (value, 0); return kMxSuccess;
        case kPropMixerState: CMxValueBuffer::PutInt (value, mixerState); return kMxSuccess;

        // Both ids read the same name but differ on writing: the first stores a name, the second
        // opens a session.
        case kPropSessionGetName:
        case kPropSessionFile: CMxValueBuffer::PutString (value, sessionName); return kMxSuccess;

        case kPropControlsMode: CMxValueBuffer::PutInt (value, controlsMode); return kMxSuccess;

        case kPropTCATErrorBusErrorMissedCallback:
            CMxValueBuffer::PutInt (value, GetBus().GetErrorCounter (1));
            return kMxSuccess;

        case kPropClockMasterHwId: CMxValueBuffer::PutInt64 (value, (int64_t) clockMasterHwId); return kMxSuccess;
        case kPropMixMerge: CMxValueBuffer::PutBool (value, ReadMixMerge()); return kMxSuccess;
        case kPropPTMode: CMxValueBuffer::PutBool (value, ptMode); return kMxSuccess;
        case kPropMADITxSmux: CMxValueBuffer::PutBool (value, madiTxSmux); return kMxSuccess;
        case kPropMADIRxSmux: CMxValueBuffer::PutBool (value, madiRxSmux); return kMxSuccess;
        case kPropMADI56: CMxValueBuffer::PutBool (value, madi56); return kMxSuccess;
        case kPropConverterMode: CMxValueBuffer::PutInt (value, converterMode); return kMxSuccess;
        case kPropDirty: CMxValueBuffer::PutBool (value, dirty); return kMxSuccess;
        case kPropV2Cue4Mode: CMxValueBuffer::PutBool (value, v2Cue4Mode); return kMxSuccess;
        case kPropNetworking: CMxValueBuffer::PutBool (value, settings().GetNetworkingEnabled()); return kMxSuccess;
        case kPropSnapshot: CMxValueBuffer::PutString (value, snapshot); return kMxSuccess;
        case kPropPrimedSnapshot: CMxValueBuffer::PutString (value, primedSnapshot); return kMxSuccess;
        case kPropCommands: CMxValueBuffer::PutString (value, {}); return kMxSuccess;
        case kPropTempo: CMxValueBuffer::PutFloat (value, tempo); return kMxSuccess;

        case kPropFirstMADIChannelBlockIndex:
            CMxValueBuffer::PutInt (value, prefs != nullptr ? prefs->GetFirstMADIChannelBlockIndex() : 0);
            return kMxSuccess;

        case kPropTotalDSPLoad: CMxValueBuffer::PutFloat (value, totalDSPLoad); return kMxSuccess;
        case kPropTotalPGMLoad: CMxValueBuffer::PutFloat (value, totalPGMLoad); return kMxSuccess;
        case kPropTotalMEMLoad: CMxValueBuffer::PutFloat (value, totalMEMLoad); return kMxSuccess;

        default: return CMxBase::GetProperty (propertyId, value);
    }
}

int CMxRoot::SetProperty (int propertyId, const void* value, uint32_t flags)
{
    auto* prefs = GlobalSettings::getInstanceWithoutCreating();

    switch (propertyId)
    {
        case kPropSampleRate:
        {
            const auto rate = CMxValueBuffer::GetInt (value);

            // Refused before any field changes, so a bad rate leaves the current one in force.
            if (! IsSampleRateSupported (rate))
                return kMxErrValueRejected;

            // Has to be taken before the new rate is stored, or the rate used until now would be
            // lost.
            lastAppliedSampleRate = sampleRate;
            StoreSampleRate (rate);
            return kMxSuccess;
        }

        case kPropBufferSize: SetBufferSizeDirect (CMxValueBuffer::GetInt (value)); return kMxSuccess;
        case kPropClockSource: SetClockSourceDirect (CMxValueBuffer::GetInt (value)); return kMxSuccess;
        case kPropClipHold: SetClipHold (CMxValueBuffer::GetInt (value)); return kMxSuccess;
        case kPropPeakHold: SetPeakHold (CMxValueBuffer::GetInt (value)); return kMxSuccess;
        case kPropSoloClear: ToggleSoloClear(); return kMxSuccess;
        case kPropClockLocked: clockLocked = CMxValueBuffer::GetBool (value); return kMxSuccess;

        // Accepted so that a write does not fail, but there is nothing to do here for these lists.
        case kPropSampleRateListChanged:
        case kPropClockSourceListChanged:
        case kPropBufferSizeListChanged: return kMxSuccess;

        case kPropDeviceListChanged: HandleDeviceChange(); return kMxSuccess;
        case kPropMaxDelayComp: SetMaxDelayComp (CMxValueBuffer::GetInt (value)); return kMxSuccess;
        case kPropAppCommand: HandleAppCommand (CMxValueBuffer::GetInt64 (value)); return kMxSuccess;

        case kPropMixerState:
            // Stored first, so that the steps below and SetDirty already see the new state.
            mixerState = CMxValueBuffer::GetInt (value);

            if (mixerState == kMixerStateRunning)
            {
                // Mixers are found by their unit order, so the order is put right before the
                // devices are handled, and the clock source follows last. The steps run on each
                // write of the running state, also if it was running already.
                FixMultiUnitOrder();
                HandleDeviceChange();
                ApplyClockSource (clockSource);
            }

            return kMxSuccess;

        case kPropSessionGetName:
            sessionName = CMxValueBuffer::GetString (value);
            // The session file property reads the same name, so its listeners have to hear of the
            // change as well.
            NotifyPropertyChange (kPropSessionFile, value);
            return kMxSuccess;

        case kPropControlsMode: SetControlsMode (CMxValueBuffer::GetInt (value)); return kMxSuccess;
        case kPropClearTCATErrors: GetBus().ClearErrorCounters(); return kMxSuccess;

        case kPropClockMasterHwId:
        {
            const auto hardwareId = (uint64_t) CMxValueBuffer::GetInt64 (value);

            // An id that is not classed as a unit is refused and the former clock master stays.
            if (MixerServer::ClassifyHwId (hardwareId) != kHwIdUnit)
                return kMxErrNotFound;

            clockMasterHwId = hardwareId;
            return kMxSuccess;
        }

        // The stored merge goes to sessions only (reads are worked out from the mixers): the same one changes nothing.
        case kPropMixMerge:
        {
            // Just the number 1 means on; 2 counts as off. The PT mode and V2 cue 4 mode below
            // follow the same rule, while dirty and networking take any number but 0 as on.
            const bool merge = CMxValueBuffer::GetInt (value) == 1;

            if (merge == mixMerge)
                return kMxUnchanged;

            mixMerge = merge;
            return kMxSuccess;
        }

        case kPropPTMode: SetPTMode (CMxValueBuffer::GetInt (value) == 1); return kMxSuccess;
        case kPropMADITxSmux: madiTxSmux = CMxValueBuffer::GetBool (value); return kMxSuccess;
        case kPropMADIRxSmux: madiRxSmux = CMxValueBuffer::GetBool (value); return kMxSuccess;
        case kPropMADI56: madi56 = CMxValueBuffer::GetBool (value); return kMxSuccess;
        case kPropConverterMode: converterMode = CMxValueBuffer::GetInt (value); return kMxSuccess;
        // Writes the flag directly: unlike SetDirty it works in any mixer state and does not raise
        // dirtyChanged. RecallSnapshot clears the flag through this property.
        case kPropDirty: dirty = CMxValueBuffer::GetInt (value) != 0; return kMxSuccess;
        case kPropV2Cue4Mode: SetV2Cue4Mode (CMxValueBuffer::GetInt (value) == 1); return kMxSuccess;

        case kPropSessionFile: return OpenSessionFile (CMxValueBuffer::GetString (value));

        case kPropNetworking:
            // Without a settings object the value is dropped and the write still succeeds; the
            // MADI block index below does the same.
            if (prefs != nullptr)
                prefs->SetNetworkingEnabled (CMxValueBuffer::GetInt (value) != 0);

            return kMxSuccess;

        case kPropSnapshot: return RecallSnapshot (CMxValueBuffer::GetString (value));
        // Stores the name without checking that such a snapshot exists and sends no notification
        // from here; ClearSnapshotIfMissing can drop it later.
        case kPropPrimedSnapshot: SetPrimedSnapshot (CMxValueBuffer::GetString (value), false); return kMxSuccess;
        case kPropCommands: return RunPostedCommand (value);
        case kPropTempo: SetTempo (CMxValueBuffer::GetFloat (value)); return kMxSuccess;

        case kPropFirstMADIChannelBlockIndex:
            if (prefs != nullptr)
                prefs->SetFirstMADIChannelBlockIndex (CMxValueBuffer::GetInt (value));

            return kMxSuccess;

        case kPropTotalDSPLoad: totalDSPLoad = CMxValueBuffer::GetFloat (value); return kMxSuccess;
        case kPropTotalPGMLoad: totalPGMLoad = CMxValueBuffer::GetFloat (value); return kMxSuccess;
        case kPropTotalMEMLoad: totalMEMLoad = CMxValueBuffer::GetFloat (value); return kMxSuccess;

        default: return CMxBase::SetProperty (propertyId, value, flags);
    }
}

int CMxRoot::WriteXmlProperties (juce::XmlElement& element)
{
    CMxBase::WriteXmlProperties (element);
    // Writes the stored merge and not the answer of ReadMixMerge, so the two can differ in one and
    // the same session.
    AddXmlProperty (element, kPropMixMerge, mixMerge ? "1" : "0");
    AddXmlProperty (element, kPropConverterMode, juce::String (converterMode));
    AddXmlProperty (element, kPropTempo, NumberText::format (tempo));
    return kMxSuccess;
}

bool CMxRoot::AcceptXmlProperty (int propertyId, const juce::String&)
{
    // Answers false for values that belong to the machine's audio setup and not to a session, such
    // as rate, buffer size and clock source, and true for the others.
    return propertyId != kPropSampleRate && propertyId != kPropBufferSize && propertyId != kPropClockSource
           && propertyId != kProp16BitMode && propertyId != kPropMaxDelayComp;
}

//==============================================================================
int CMxRoot::DescribeProperty (int propertyId, char** description)
{
    switch (propertyId)
    {
        case kPropSampleRate: return DescribeSampleRates (description);
        case kPropClockSource: return DescribeClockSources (description);

        case kPropMaxDelayComp:
            return describeValues ("int",
                                   { makeValueEntry (0, "Off"), makeValueEntry (1, "Short"),
                                     makeValueEntry (2, "Medium"), makeValueEntry (3, "Long") },
                                   description);

        case kPropControlsMode:
            return describeValues ("int",
                                   { makeValueEntry (0, "Circular"), makeValueEntry (1, "Relative Circular"),
                                     makeValueEntry (2, "Linear") },
                                   description);

        case kPropSessionFile: return DescribeSessionFiles (description);

        case kPropSnapshot:
        case kPropPrimedSnapshot: return DescribeSnapshots (description);

        case kPropCommands: return DescribeCommands (description);

        default: return CMxBase::DescribeProperty (propertyId, description);
    }
}

int CMxRoot::DescribeSampleRates (char** description)
{
    juce::Array<juce::var> values;

    // An entry pairs the rate in Hz with the name, for example 96000 with "96kHz". The code from
    // the list is not passed on; a write of the sample rate takes Hz too.
    for (const auto& name : sampleRateList.getAllKeys())
        values.add (makeValueEntry (rateOfName (name), name));

    return describeValues ("int", values, description);
}

int CMxRoot::DescribeClockSources (char** description)
{
    juce::Array<juce::var> values;

    // Keys and values of the list share their index, so the same position gives the name and its
    // number.
    for (int i = 0; i < clockSourceList.size(); ++i)
        values.add (makeValueEntry (clockSourceList.getAllValues()[i].getIntValue(), clockSourceList.getAllKeys()[i]));

    return describeValues ("int", values, description);
}

int CMxRoot::DescribeSessionFiles (char** description)
{
    juce::Array<juce::var> values;
    // Looks at files directly in the folder, not in its subfolders, and sorts them because a
    // folder scan promises no order.
    auto files = Paths::getDefaultSessionsFolder().findChildFiles (juce::File::findFiles, false, "*");
    files.sort();

    for (const auto& file : files)
        if (file.getFileExtension() == MixerServer::kSessionFileExtension)
            values.add (makeValueEntry (file.getFullPathName(), file.getFileNameWithoutExtension()));

    return describeValues ("path", values, description);
}

int CMxRoot::DescribeSnapshots (char** description)
{
    juce::Array<juce::var> values;
    const auto folder = Paths::getSnapshotsFolder();

    // Without a snapshots folder the list stays empty, but the answer still has its usual form,
    // with the volumes.
    if (folder.isDirectory())
    {
        // Hidden items are saves and moves in progress, never snapshots.
        auto files =
            folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, true, "*");
        files.sort();
        const auto prefix = folder.getFullPathName() + "/";

        for (const auto& file : files)
        {
            // An item can vanish between the scan and this test. The scan returns folders too, and
            // those without the session extension drop out here.
            if (! file.exists() || file.getFileExtension() != MixerServer::kSessionFileExtension)
                continue;

            auto rest = file.getFullPathName();

            // Cuts the snapshots folder off the front, so that what remains is relative to it, in
            // the form RecallSnapshot takes as a name.
            if (rest.startsWithIgnoreCase (prefix))
                rest = rest.substring (prefix.length());

            rest = rest.dropLastCharacters ((int) std::strlen (MixerServer::kSessionFileExtension));

            // Keeps names of exactly two parts, a folder and a snapshot: "Band/Verse" stays, while
            // "Verse" and "Tour/Band/Verse" are left out.
            if (juce::StringArray::fromTokens (rest, "/", {}).size() != 2)
                continue;

            auto* entry = new juce::DynamicObject();
            entry->setProperty ("value", rest);
            entry->setProperty ("folder", false);
            // A file that cannot be written is reported as locked, yet stays in the list, as it
            // can still be recalled.
            entry->setProperty ("locked", ! file.hasWriteAccess());
            values.add (entry);
        }
    }

    // Built here and not with describeValues, because the answer carries the volumes as a third
    // property.
    auto* object = new juce::DynamicObject();
    const juce::var result (object);
    object->setProperty ("type", "string");
    object->setProperty ("values", values);
    object->setProperty ("volumes", SnapshotVolumes::Describe());
    return CMxJsonToCString (result, description);
}
