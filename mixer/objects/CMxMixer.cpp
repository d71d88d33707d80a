/*
 * Keeps the settings of one hardware unit, sends them to the driver, and serves them as properties
 * and as session XML. A property set lands in SetProperty, which stores the value; ApplyToHardware
 * turns stored values into driver calls or plug-in chain changes. Mixers under one root form an
 * ordered setup, and that order feeds the config word, the search for the leading mixer and the
 * choice of clock master. A unit coming online passes through SetOnline to OnUnitOnline, at once
 * or after the connecting notice, which sends the setup's config first, then the mixer's settings,
 * then the channels'. The open-pass flag and the identity counter are shared by the mixers and
 * decide whether an order is read from a cache or worked out again.
 */
#include "mixer/objects/CMxMixer.h"

#include "mixer/objects/CMxAuxBus.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxRoot.h"
#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/devices/MixerDeviceList.h"
#include "mixer/devices/MixerServerDevices.h"
#include "mixer/objects/MixerSessionControl.h"
#include "mixer/plugins/StEffectLoader.h"
#include "model/CMxXmlValue.h"
#include "model/CMxValueBuffer.h"
#include "model/EditModeFlags.h"
#include "model/EngineServices.h"
#include "model/MixerFactory.h"
#include "model/MixerServerTree.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <iterator>

namespace
{
// The number of inputs that may hold a destination; IsDestinationFree applies it only when its
// caller asks for the limit.
constexpr int kDestinationLimit = 8;
// DescribeOutputDestinations lists its entries in this order, so 6 and 7 come last, after the
// codes 8 to 23.
constexpr int destinationTable[] = { -1, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 6, 7 };

// While true, GetMultiUnitOrder answers from each mixer's cached order. Only StMultiUnitOrder
// changes it.
bool passOpen = false;

// Counts the changes of any mixer's hardware id or mixer type, on which the sets of units that unit orders are
// kept for depend.
uint32_t mixerIdentityChanges = 0;

// Counts real changes only. Reading the hardware id of an M64 writes the field as well, and an
// equal value must leave the remembered unit orders current.
template <typename Value>
void changeIdentity (Value& field, Value value)
{
    if (field != value)
    {
        field = value;
        ++mixerIdentityChanges;
    }
}

// A unit that was online before the session reload is not newly connected: it gets no connecting window.
bool wasMixerOnlineBeforeReload (uint64_t hardwareId)
{
    return MixerSessionControl::get().WasHardwareOnlineBeforeReload (hardwareId);
}

// Asks the server for the root instead of climbing up from a mixer, so it also serves a callback
// that outlives the mixer that started it.
CMxRoot* currentRoot()
{
    return dynamic_cast<CMxRoot*> (MixerServer::GetRoot());
}

// A null pointer or a child of another class is passed over, since the cast answers null for both.
void setInputSoloMuted (CMxBase* input, bool soloActive)
{
    if (auto* channel = dynamic_cast<CMxInput*> (input))
        channel->SetSoloMuted (soloActive);
}

void clearInputDirectOutput (CMxBase* input)
{
    if (auto* channel = dynamic_cast<CMxInput*> (input))
        channel->ClearDirectOutput();
}

} // namespace

CMxMixer::CMxMixer()
    : CMxBase (kMixer, "Mixer", 1)
{
}

CMxMixer::~CMxMixer()
{
    // The meters' states go back into the meters before the channels go with the base class.
    pollPlan.Release (*this);
}

// Callers have to test the answer: it is null when no CMxRoot is found above the mixer.
CMxRoot* CMxMixer::GetRoot()
{
    return dynamic_cast<CMxRoot*> (FindAncestorOfType (this, kRoot));
}

int32_t CMxMixer::SendDeviceParam (uint32_t parameter, uint32_t value)
{
    auto* proxy = MixerServer::GetDriverRef();
    return proxy != nullptr ? proxy->SetDeviceParam ((int64_t) hardwareId, parameter, value) : kMxErrNoDriver;
}

//==============================================================================
void CMxMixer::ApplyAllToHardware()
{
    // The root's settings for this unit go out before the mixer's own.
    if (auto* root = GetRoot())
        root->ApplySettingsToMixer (hardwareId);

    // Answers are not looked at here, so a switch the unit refuses does not keep the later ones
    // from being sent. The entries differ in weight: the ASIO send point stops and rebuilds the
    // plug-in chains, and each aux entry sets that send level again on the inputs of all the
    // root's mixers.
    for (const auto propertyId : { kPropPostFaderMetering, kPropASIOSendPreInsert, kPropAux1SendPostFader,
                                   kPropAux2SendPostFader, kPropOutputsAttenuate, kPropMultiUnitOrder })
        ApplyToHardware (propertyId);
}

void CMxMixer::GetExportedProperties (std::set<int>& propertyIds)
{
    CMxBase::GetExportedProperties (propertyIds);
    propertyIds.insert (
        { kPropMixerTypeId, kPropMultiUnitOrder, kPropDeviceName, kPropDeviceOnline, kPropFirstMADIChannelBlockIndex });
}

int CMxMixer::GetDeviceHwID (uint64_t* id)
{
    // Hands out the stored id as it is, whereas a read of kPropDeviceHwID on an M64 first
    // refreshes it from the unit order.
    if (id == nullptr)
        return kMxErrNotFound;

    *id = hardwareId;
    return kMxSuccess;
}

//==============================================================================
void CMxMixer::SetOnline (bool isOnline)
{
    // Taken before the new state is stored, because only a change between offline and online does
    // any work below.
    const bool wasOnline = IsOnline();
    online = isOnline ? 1 : 0;

    if (isOnline && ! wasOnline)
    {
        // A newly connected unit settles behind the connecting notice, and the root's device change waits for it.
        // Once the notice has closed the mixer that drives the unit then (the session may have been replaced, or
        // the mixer removed, meanwhile) names it and gives it its settings; a quit closing the notice applies
        // nothing.
        if (wasMixerOnlineBeforeReload (hardwareId))
            OnUnitOnline();
        else if (auto* root = currentRoot())
            MixerSessionControl::get().ShowConnectingToHardware (
                true,
                [id = hardwareId, unit = root->BeginUnitSettling()] (bool settled)
                {
                    // The callback carries only the id and the settling token, so the root and the
                    // mixer are looked up afresh here.
                    auto* rootNow = currentRoot();

                    // A root that is not waiting for this token, such as one that replaced the
                    // root that issued it, is left alone.
                    if (rootNow == nullptr || ! rootNow->WaitsForUnit (unit))
                        return;

                    if (auto* mixer = rootNow->FindMixerByHwID (id); mixer != nullptr && settled)
                        mixer->OnUnitConnected();

                    // The wait ends even when no mixer holds the id any more or the notice closed
                    // without settling; otherwise the root would go on waiting for a unit nobody
                    // will report.
                    rootNow->EndUnitSettling (unit, settled);
                });
    }
    else if (! isOnline && wasOnline)
    {
        // An empty word differs from any computed one, so FollowMultiUnitOrder sends the word
        // again once the unit is back.
        sentUnitConfigWord.reset();

        // Only the mixer at order 0 resets the clock lock state; a unit further back going offline
        // leaves it as it is.
        if (auto* root = GetRoot(); root != nullptr && GetMultiUnitOrder() == 0)
            (void) root->SetBoolValue (kPropClockLocked, false, 0);
    }
}

void CMxMixer::OnUnitConnected()
{
    // The unit may have gone offline again while the connecting notice was open.
    if (! IsOnline())
        return;

    // The notice takes a raw value buffer, so the name is written into one. Listeners hear the
    // name before the settings are sent.
    CMxValueBuffer name;
    CMxValueBuffer::PutString (name.data(), GetStringValue (kPropDeviceName));
    NotifyPropertyChange (kPropDeviceName, name.data());
    OnUnitOnline();
}

void CMxMixer::OnUnitOnline()
{
    if (! IsOnline())
        return;

    // The words of the multi-unit setup go first, before the settings and channels that are sent
    // into that setup.
    ApplyMultiUnitConfig();

    for (int i = 0, n = NumChildrenOfType (kInput); i < n; ++i)
        clearInputDirectOutput (FindChild (kInput, i));

    // Marks the whole table free, whatever clearing the inputs left in it, so
    // AllocDirectOutputSlot hands out slots from 0 again.
    for (auto& slot : directOutputSlots)
        slot = 0;

    ApplyAllToHardware();

    // Channels follow the mixer's own settings, type by type: inputs, then aux buses, then
    // outputs.
    for (const auto type : { kInput, kAuxBus, kOutput })
        for (int i = 0, n = NumChildrenOfType (type); i < n; ++i)
            FindChild (type, i)->ApplyAllToHardware();
}

int CMxMixer::SetHardwareId (uint64_t id)
{
    auto* root = GetRoot();

    // A session records session-only ids as 0: such an id (or an invalid one) takes the smallest free one, and so
    // does an id another mixer holds already, since unit orders and paths need one mixer per id.
    if (root != nullptr && (MixerServer::ClassifyHwId (id) == kHwIdNone || root->IsHwIDUsedByOther (id, this)))
        id = root->FindUnusedHwID();

    // Reached with an unusable id when there is no root to supply a free one; the mixer then keeps
    // the id it had.
    if (MixerServer::ClassifyHwId (id) == kHwIdNone)
        return kMxErrValueRejected;

    // Tested after the replacement above, so a free id that happens to equal the present one also
    // counts as unchanged.
    if (id == hardwareId)
        return kMxUnchanged;

    changeIdentity (hardwareId, id);

    // Session-only ids stop here, as there is no unit behind them. For a unit's id OnUnitOnline
    // still returns at once while the mixer is offline.
    if (MixerServer::ClassifyHwId (id) == kHwIdUnit)
        OnUnitOnline();

    return kMxSuccess;
}

//==============================================================================
int32_t CMxMixer::GetCascadeCode (int mixerCount, int position)
{
    // The other mixer types have no cascade code and answer 0.
    if (mixerTypeId != kMixerTypeTalvern && mixerTypeId != kMixerTypeT16 && mixerTypeId != kMixerTypeM64)
        return 0;

    if (mixerCount < 2 || mixerCount > 4 || position < 0 || position >= mixerCount)
        return 0;

    // The row is the number of mixers less two, the column the place in the order. With three
    // mixers (row 1) the unit at position 0 gets 5, the next 2 and the last 1. The trailing zeros
    // of the shorter rows fill places that the range check above has ruled out.
    constexpr int32_t codes[3][4] = { { 4, 1, 0, 0 }, { 5, 2, 1, 0 }, { 6, 3, 2, 1 } };
    return codes[mixerCount - 2][position];
}

void CMxMixer::ApplyUnitConfig()
{
    auto* root = GetRoot();

    // Nothing is sent or remembered for an offline unit, so its word still counts as outstanding
    // when it returns.
    if (! IsOnline() || root == nullptr)
        return;

    const auto word = GetUnitConfigWord (*root);
    SendDeviceParam (kUnitConfigParameter, word);
    // FollowMultiUnitOrder compares against this to send the word only when it has changed.
    sentUnitConfigWord = word;
}

// Packs the unit's place and modes into one word: the cascade code in the low three bits, mode
// flags in bits 3 to 5, the position from bit 6 up. A Talvern at order 1 of two units in converter
// mode 1 has cascade code 1, position 1 shifted to 64 and flag 0x20, which is 32, so its word is
// 97.
uint32_t CMxMixer::GetUnitConfigWord (CMxRoot& root)
{
    const auto converter = root.GetIntValue (kPropConverterMode);
    const bool merge = root.GetBoolValue (kPropMixMerge);
    const auto order = GetMultiUnitOrder();

    // The cascade code counts only in a converter mode or with the mixers merged. Otherwise the
    // low bits are 4 for an M64 and 0 for the rest.
    uint32_t word = converter != 0 || merge ? (uint32_t) GetCascadeCode (root.GetMixerCount(), order)
                                            : (mixerTypeId == kMixerTypeM64 ? 4u : 0u);
    // An M64 reports its place counted in MADI blocks, which starts at the user's first block; the
    // others report the plain order.
    const auto position = mixerTypeId == kMixerTypeM64 ? GetMADIBlockPosition() : order;
    word |= (uint32_t) position << 6;

    switch (converter)
    {
        case 1: word |= 0x20; break;
        case 2: word |= 0x28; break;
        case 3: word |= 0x30; break;

        default:
            // These flags apply only outside converter modes 1 to 3. Value 8 goes to the unit at
            // order 0 alone, and never to a Pellorin.
            if (mixerTypeId != kMixerTypePellorin && order == 0 && root.GetBoolValue (kPropPTMode))
                word |= 8;

            if (mixerTypeId == kMixerTypeT16 && root.GetBoolValue (kPropV2Cue4Mode))
                word |= 0x10;

            // Bit 0x10 is shared: on a T16 it follows kPropV2Cue4Mode, on a Pellorin TOSLINK type
            // 3. The type tests keep the two uses apart.
            if (mixerTypeId == kMixerTypePellorin && toslinkType == 3)
                word |= 0x10;

            break;
    }

    return word;
}

void CMxMixer::ApplyMultiUnitConfig()
{
    auto* root = GetRoot();

    if (root == nullptr || root->GetMixerCount() == 0)
        return;

    // Goes on for two or more merged mixers, and for an M64 even when it is alone. Other mixers
    // get their word from the kPropMultiUnitOrder step of ApplyAllToHardware.
    if (! ((root->GetMixerCount() >= 2 && root->GetBoolValue (kPropMixMerge)) || mixerTypeId == kMixerTypeM64))
        return;

    CMxMixer* master = nullptr;

    for (int i = 0, n = root->GetMixerCount(); i < n; ++i)
    {
        auto* mixer = root->GetMixer (i);

        if (mixer == nullptr)
            continue;

        // Units behind the first get their words right away, in tree order. The first mixer found
        // at order 0 is held back as the master, so that it is configured after the units it
        // leads.
        if (mixer->GetMultiUnitOrder() != 0)
            mixer->ApplyUnitConfig();
        else if (master == nullptr)
            master = mixer;
    }

    if (master == nullptr)
        return;

    // The search runs from the highest index down, and this output's settings go out before the
    // master's word.
    if (auto* monitor = master->FindFirstOutputOfType (kMonitorIOType, true))
        monitor->ApplyAllToHardware();

    // Comes last on purpose: the followers have their words by now, and only then is the master's
    // id made the clock master.
    master->ApplyUnitConfig();
    (void) root->SetInt64Value (kPropClockMasterHwId, (int64_t) master->hardwareId, 0);
}

//==============================================================================
GlobalSettings::UnitSet CMxMixer::GetUnitIds()
{
    // The set has two sources. An M64 takes the units in the device list, so a unit without a
    // mixer counts too; the other types take the mixers in the tree, so a mixer whose unit is
    // offline keeps its place in the order.
    GlobalSettings::UnitSet ids;

    if (mixerTypeId == kMixerTypeM64)
    {
        // Only the MADI units: a unit of another kind, or one no mixer type serves, has no place in their order.
        auto& list = MixerServer::GetDeviceList();
        const auto& factory = *MixerFactory::getInstance();

        for (int i = 0; i < list.GetDeviceCount(); ++i)
            if (const auto id = list.GetDeviceHwID (i);
                factory.GetMixerTypeIdForDevice (list.GetDeviceTypeByHwID (id)) == kMixerTypeM64)
                ids.insert (id);
    }
    else if (auto* root = GetRoot())
    {
        // The MADI mixers have an order of their own: a MADI unit's id here would push the others past it.
        for (int i = 0, n = root->NumChildrenOfType (kMixer); i < n; ++i)
            if (auto* mixer = root->CMxBase::FindChild (kMixer, i);
                mixer->GetIntValue (kPropMixerTypeId) != kMixerTypeM64)
                ids.insert ((uint64_t) mixer->GetInt64Value (kPropDeviceHwID));
    }

    return ids;
}

// Counts the M64 mixers that stand before this one. In a tree of a Talvern, an M64, a T16 and then
// this mixer, the answer is 1.
int CMxMixer::GetIndexAmongMadiMixers()
{
    auto* root = GetRoot();
    int index = 0;

    if (root == nullptr)
        return GetRelativeIndex();

    for (int i = 0, n = root->GetMixerCount(); i < n; ++i)
    {
        // The qualified call goes straight to the base class's lookup, whatever CMxRoot declares
        // under the same name.
        auto* mixer = root->CMxBase::FindChild (kMixer, i);

        if (mixer == this)
            return index;

        if (mixer != nullptr && mixer->GetIntValue (kPropMixerTypeId) == kMixerTypeM64)
            ++index;
    }

    // This mixer was not among the root's children, so its own relative index stands in.
    return GetRelativeIndex();
}

int32_t CMxMixer::GetMultiUnitOrder()
{
    // Within a pass the order cached at its start is used, so that many reads in a row neither
    // repeat the checks nor see the order move between them.
    return StMultiUnitOrder::IsPassOpen() ? cachedMultiUnitOrder : WorkOutMultiUnitOrder();
}

int32_t CMxMixer::WorkOutMultiUnitOrder()
{
    // The remembered order spares gathering the ids and asking the preferences again while nothing
    // it depends on has changed.
    if (IsKnownUnitOrderCurrent())
        return knownUnitOrder.order;

    auto* prefs = GlobalSettings::getInstanceWithoutCreating();
    // Without preferences there are no user orders, and the mixer's place in the tree takes over.
    const auto order = prefs != nullptr ? prefs->GetUnitPosition (GetUnitIds(), hardwareId) : GetRelativeIndex();
    RememberUnitOrder (order);
    return order;
}

bool CMxMixer::IsKnownUnitOrderCurrent()
{
    const auto& known = knownUnitOrder;

    // The order of these tests matters: only a valid record has a parent to speak of, and only
    // when that parent is still this mixer's own may the last test call into it.
    if (! known.valid || known.parent != GetParent() || known.identityChanges != mixerIdentityChanges
        || known.settingsChanges != GlobalSettings::GetUnitOrderChanges()
        || (int) known.mixers.size() != known.parent->NumChildrenOfType (kMixer))
        return false;

    // Object ids are compared along with the addresses, because a new mixer can be created at the
    // address of a deleted one. The remembered pointers are only compared, never followed.
    for (size_t i = 0; i < known.mixers.size(); ++i)
        if (auto* mixer = known.parent->CMxBase::FindChild (kMixer, (int) i);
            mixer != known.mixers[i].first || mixer->GetObjectId() != known.mixers[i].second)
            return false;

    return true;
}

void CMxMixer::RememberUnitOrder (int32_t order)
{
    // A unit order depends on the mixers beside this one, their ids and types and the user's orders. It is kept
    // only where all of that is seen changing: among mixers of this class directly under the root, and not for
    // MADI units, whose set comes from the device list.
    auto& known = knownUnitOrder;
    auto* parent = GetParent();
    // Cleared first, so that each early return below leaves no usable record; it turns true again
    // only after the other fields are filled in.
    known.valid = false;

    if (parent == nullptr || parent != FindAncestorOfType (this, kRoot) || mixerTypeId == kMixerTypeM64)
        return;

    known.mixers.clear();

    for (int i = 0, n = parent->NumChildrenOfType (kMixer); i < n; ++i)
    {
        auto* mixer = parent->CMxBase::FindChild (kMixer, i);

        // One mixer of another class is enough to give up, since its id could change without being
        // counted in mixerIdentityChanges.
        if (dynamic_cast<CMxMixer*> (mixer) == nullptr)
            return;

        known.mixers.emplace_back (mixer, mixer->GetObjectId());
    }

    known.parent = parent;
    known.identityChanges = mixerIdentityChanges;
    known.settingsChanges = GlobalSettings::GetUnitOrderChanges();
    known.order = order;
    known.valid = true;
}

void CMxMixer::FollowMultiUnitOrder()
{
    // Works the order out even during an open pass, where GetMultiUnitOrder would answer the older
    // cached value, and then renews the cache with it.
    const auto order = WorkOutMultiUnitOrder();
    cachedMultiUnitOrder = order;

    // The comparison is with the last order announced, so following an unchanged order again sends
    // no notice.
    if (announcedMultiUnitOrder != order)
    {
        announcedMultiUnitOrder = order;
        CMxValueBuffer buffer;
        CMxValueBuffer::PutInt (buffer.data(), order);
        NotifyPropertyChange (kPropMultiUnitOrder, buffer.data());
    }

    // The word can change although this unit's order did not. With the mixers merged, the first of
    // two Talverns has cascade code 4, and once a third mixer joins it has 5. Comparing whole
    // words catches this and skips a send that would repeat the last one.
    if (auto* root = GetRoot(); root != nullptr && IsOnline() && sentUnitConfigWord != GetUnitConfigWord (*root))
        ApplyUnitConfig();
}

void CMxMixer::SetMultiUnitOrder (int32_t position)
{
    auto* prefs = GlobalSettings::getInstanceWithoutCreating();
    auto* root = GetRoot();

    if (prefs == nullptr || root == nullptr)
        return;

    (void) root->SetIntValue (kPropMixerState, kMixerStateClearing, 0);

    // Moving a MADI unit can change which unit the M64 mixers stand for (see kPropDeviceHwID in
    // GetProperty). The chains of all the root's mixers are therefore stopped across the move and
    // rebuilt after the new words are sent.
    if (mixerTypeId == kMixerTypeM64)
        for (int i = 0, n = root->GetMixerCount(); i < n; ++i)
            if (auto* mixer = root->GetMixer (i))
                mixer->SuspendPlugins();

    // Uses the same set of ids that WorkOutMultiUnitOrder looks the order up with, so that the new
    // place is found there again.
    prefs->MoveUnitToPosition (GetUnitIds(), hardwareId, position);
    ApplyMultiUnitConfig();

    if (mixerTypeId == kMixerTypeM64)
        for (int i = 0, n = root->GetMixerCount(); i < n; ++i)
            if (auto* mixer = root->GetMixer (i))
                mixer->ResumePlugins();

    (void) root->SetIntValue (kPropMixerState, kMixerStateRunning, 0);
}

int32_t CMxMixer::GetMADIBlockPosition()
{
    const auto* prefs = GlobalSettings::getInstanceWithoutCreating();
    // With a first block index of 2, the units at orders 0 and 1 sit at blocks 2 and 3. Without
    // preferences the blocks start at 0.
    return GetMultiUnitOrder() + (prefs != nullptr ? prefs->GetFirstMADIChannelBlockIndex() : 0);
}

//==============================================================================
CMxInput* CMxMixer::GetInput (int index)
{
    // Finds the child each time but keeps the result of the cast per index, so repeated calls for
    // the same input avoid the dynamic_cast.
    auto* child = FindChild (kInput, index);

    if (child == nullptr)
        return nullptr;

    if ((size_t) index >= knownInputs.size())
        knownInputs.resize ((size_t) index + 1);

    auto& known = knownInputs[(size_t) index];

    // The object id tells a new input from a deleted one whose address it took over. A child that
    // is no CMxInput is remembered as null, so its cast is not tried again either.
    if (known.object != child || known.objectId != child->GetObjectId())
        known = { child, child->GetObjectId(), dynamic_cast<CMxInput*> (child) };

    return known.input;
}

std::vector<CMxPluginHelper*> CMxMixer::GetChannelChains()
{
    // Inputs and then aux buses, each from the highest index down; every channel class with a chain derives from
    // CMxPluginHelper.
    std::vector<CMxPluginHelper*> chains;

    for (const auto type : { kInput, kAuxBus })
        for (int i = NumChildrenOfType (type) - 1; i >= 0; --i)
            if (auto* chain = dynamic_cast<CMxPluginHelper*> (FindChild (type, i)))
                chains.push_back (chain);

    return chains;
}

void CMxMixer::SuspendPlugins()
{
    // Stops the chains but keeps their contents. A caller pairs this with ResumePlugins, which
    // builds them up again.
    for (auto* chain : GetChannelChains())
        chain->Stop();
}

void CMxMixer::ResumePlugins()
{
    for (auto* chain : GetChannelChains())
        chain->Rebuild();

    if (auto* root = GetRoot())
    {
        // Requested once after the last chain is rebuilt, not once for each chain.
        root->RequestDelayCompCheck();
        root->RequestLatencyPass();
    }
}

void CMxMixer::ClearPlugins (bool channelPlugin)
{
    // Each chain holds back its notices while it is emptied and then sends one.
    auto clearQuietly = [channelPlugin] (CMxBase* channel, auto&& clear)
    {
        auto* chain = dynamic_cast<CMxPluginHelper*> (channel);

        if (chain == nullptr)
            return;

        auto& graph = chain->GetGraph();
        // The earlier setting is put back afterwards, not simply false, so a caller that already
        // held the notices back keeps them held.
        const auto suppressed = graph.suppressChainNotices;
        graph.suppressChainNotices = true;
        clear (channel, channelPlugin);
        graph.suppressChainNotices = suppressed;
    };

    for (int i = NumChildrenOfType (kInput) - 1; i >= 0; --i)
        clearQuietly (FindChild (kInput, i),
                      [] (CMxBase* input, bool all)
                      {
                          if (auto* channel = dynamic_cast<CMxInput*> (input))
                              channel->ClearPlugins (all);
                      });

    for (int i = NumChildrenOfType (kAuxBus) - 1; i >= 0; --i)
        clearQuietly (FindChild (kAuxBus, i),
                      [] (CMxBase* auxBus, bool all)
                      {
                          if (auto* bus = dynamic_cast<CMxAuxBus*> (auxBus))
                              bus->ClearPlugins (all);
                      });

    // Sent only after the last channel is emptied, so a listener reacting to the first notice
    // already finds the other chains cleared. A chain that was empty before is asked to send one
    // too.
    for (auto* chain : GetChannelChains())
        chain->GetGraph().sendChainChanged();
}

void CMxMixer::SetTempo (float tempo)
{
    for (auto* chain : GetChannelChains())
    {
        // SendTempo takes no value of its own, so the chain must have the new tempo before it is
        // called.
        chain->SetTempo (tempo);
        chain->SendTempo();
    }
}

void CMxMixer::SetChannelSampleRate (int32_t rate)
{
    for (auto* chain : GetChannelChains())
        chain->SetSampleRate ((double) rate);
}

bool CMxMixer::CheckDelayCompExceeded()
{
    // Stops at the first input that is over, as one is enough for the answer.
    for (int i = 0, n = NumChildrenOfType (kInput); i < n; ++i)
        if (auto* input = GetInput (i); input != nullptr && input->CheckDelayCompExceeded())
            return true;

    return false;
}

//==============================================================================
void CMxMixer::UpdateSoloState (CMxBase* input)
{
    auto* root = GetRoot();

    // Without a root there are no mixers to weigh against each other: the input is released and
    // the count reset, with no notice.
    if (root == nullptr)
    {
        setInputSoloMuted (input, false);
        soloCount = 0;
        return;
    }

    // The first sum is what the mixers stored at their last update, the second what the inputs say
    // at this moment, the third this mixer's share of the second. Comparing the first two shows
    // whether soloing as a whole has just begun or ended.
    int before = 0, now = 0, mine = 0;

    for (int m = 0, n = root->GetMixerCount(); m < n; ++m)
    {
        auto* mixer = root->GetMixer (m);

        if (mixer == nullptr)
            continue;

        before += mixer->soloCount;

        for (int i = 0, inputs = mixer->NumChildrenOfType (kInput); i < inputs; ++i)
        {
            if (mixer->FindChild (kInput, i)->GetBoolValue (kPropSolo))
            {
                ++now;

                if (mixer == this)
                    ++mine;
            }
        }
    }

    // When the first solo is set or the last one released, the inputs of all the mixers have to be
    // told. Soloing one input when none was soloed gives before 0 and now 1, so they all hear it;
    // soloing a second gives 1 and 2, and only that input is updated.
    if ((now > 0 && before == 0) || (now == 0 && before > 0))
    {
        for (int m = 0, n = root->GetMixerCount(); m < n; ++m)
            if (auto* mixer = root->GetMixer (m))
                for (int i = mixer->NumChildrenOfType (kInput) - 1; i >= 0; --i)
                    setInputSoloMuted (mixer->FindChild (kInput, i), now > 0);
    }
    else
    {
        setInputSoloMuted (input, now > 0);
    }

    // Stored after the comparison, since it is part of the next call's earlier sum. Only this
    // mixer's count is renewed, so the call has to go to the mixer whose input changed.
    soloCount = mine;
    CMxValueBuffer value;
    CMxValueBuffer::PutInt (value.data(), soloCount);
    NotifyPropertyChange (kPropSoloCount, value.data());
}

// Works as a toggle: while something is soloed it notes this mixer's soloed inputs and releases
// them, otherwise it solos the noted ones again.
void CMxMixer::ClearOrRestoreSolos (bool anySoloed)
{
    if (! anySoloed)
    {
        for (auto* input : rememberedSolos)
            (void) input->SetBoolValue (kPropSolo, true, 0);

        return;
    }

    // The inputs are gathered in one loop and released in a second, so the list is complete before
    // the first release has any effect.
    rememberedSolos.clear();

    for (int i = NumChildrenOfType (kInput) - 1; i >= 0; --i)
        if (auto* input = FindChild (kInput, i); input->GetBoolValue (kPropSolo))
            rememberedSolos.push_back (input);

    for (auto* input : rememberedSolos)
        (void) input->SetBoolValue (kPropSolo, false, 0);
}

//==============================================================================
bool CMxMixer::IsDestinationAvailable (int code, bool stereo)
{
    // A Talvern loses codes 16 to 23 on each mixer but the first while the mixers are merged, and
    // codes 20 to 23 at sample rates from 176000 up.
    if (mixerTypeId == kMixerTypeTalvern)
    {
        auto* root = GetRoot();

        if (code >= 16 && code <= 23 && GetRelativeIndex() > 0 && root != nullptr && root->GetBoolValue (kPropMixMerge))
            return false;

        if (code >= 20 && code <= 23 && root != nullptr && root->GetIntValue (kPropSampleRate) >= 176000)
            return false;
    }

    if (code == -1)
        return true;

    // A stereo destination starts on an even code and takes the next one too, so 8 means 8 and 9.
    // Even codes suit both widths.
    if (code >= 6 && code <= 22 && code % 2 == 0)
        return true;

    // Odd codes from 7 to 23 are left for mono.
    return code >= 7 && code <= 23 && code % 2 == 1 && ! stereo;
}

bool CMxMixer::IsDestinationFree (int code, int currentCode, bool stereo, bool limit)
{
    // Choosing no destination, or keeping the present one, is allowed even when the limit is
    // reached.
    if (code == -1 || code == currentCode)
        return true;

    int routedInputs = 0;

    for (int i = 0, n = NumChildrenOfType (kInput); i < n; ++i)
    {
        const auto destination = FindChild (kInput, i)->GetIntValue (kPropOutputDestination);

        if (destination == code)
            return false;

        if (destination != -1)
            ++routedInputs;
    }

    // On a Talvern the aux buses take up destinations too.
    if (mixerTypeId == kMixerTypeTalvern)
    {
        for (int i = 0, n = NumChildrenOfType (kAuxBus); i < n; ++i)
        {
            const auto destination = FindChild (kAuxBus, i)->GetIntValue (kPropOutputDestination);

            // A bus covers its own code and the next: one at 8 blocks both 8 and 9, as code 9
            // matches through 9 - 1.
            if (destination == code || destination == code - 1)
                return false;
        }
    }

    for (int i = 0, n = NumChildrenOfType (kOutput); i < n; ++i)
    {
        auto* output = FindChild (kOutput, i);
        const auto ioType = output->GetIntValue (kPropIOType);

        // A monitor output with kPropCRToSPDIF on holds codes 6 and 7.
        if (ioType == kMonitorIOType && output->GetBoolValue (kPropCRToSPDIF) && (code == 6 || code == 7))
            return false;

        if (ioType == kHeadphoneIOType)
        {
            const auto destination = output->GetIntValue (kPropOutputDestination);

            // Headphone outputs cover a pair as well, like the aux buses above.
            if (destination == code || destination == code - 1)
                return false;
        }
    }

    // The limit concerns only a channel that has no destination yet; one that moves holds a place
    // already. With 7 inputs routed, a mono input still fits (7 < 8) and a stereo one does not (7
    // + 1).
    if (limit && currentCode == -1)
        return routedInputs + (stereo ? 1 : 0) < kDestinationLimit;

    return true;
}

int CMxMixer::DescribeOutputDestinationsOf (CMxMixer* mixer, char** description, int currentCode, bool stereo,
                                            bool limit)
{
    // The null test sits here so that a channel can pass on its mixer without checking whether it
    // has one.
    if (mixer == nullptr || description == nullptr)
        return kMxErrNotFound;

    return mixer->DescribeOutputDestinations (description, currentCode, stereo, limit);
}

int CMxMixer::DescribeOutputDestinations (char** description, int currentCode, bool stereo, bool limit)
{
    juce::Array<juce::var> values;

    for (const auto code : destinationTable)
    {
        if (! IsDestinationAvailable (code, stereo))
            continue;

        bool enabled = IsDestinationFree (code, currentCode, stereo, limit);

        // A stereo channel needs the following code as well, unless it keeps the one it has. A
        // taken destination is still listed, only marked as not enabled.
        if (stereo && code != -1 && code != currentCode)
            enabled = enabled && IsDestinationFree (code + 1, currentCode, stereo, limit);

        const auto& namer = EngineServices::Get().destinationNamer;
        const auto name = namer ? namer (mixerTypeId, stereo, code) : juce::String();

        // Codes the namer has no name for are left out, so without a namer the list is empty.
        if (name.isEmpty())
            continue;

        // Needs no delete: a DynamicObject is reference-counted, and the var it becomes when added
        // to the list holds it.
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("Value", code);
        entry->setProperty ("Name", name);
        entry->setProperty ("Enabled", enabled);
        values.add (entry);
    }

    auto* object = new juce::DynamicObject();
    const juce::var result (object);
    object->setProperty ("type", "int");
    // The array is copied into the property here, so this has to come after the loop that fills
    // it.
    object->setProperty ("values", values);
    return CMxJsonToCString (result, description);
}

int CMxMixer::AllocDirectOutputSlot()
{
    // Hands out the lowest free slot, so a freed slot is reused before higher ones are touched.
    for (int i = 0; i < 8; ++i)
    {
        if (directOutputSlots[i] == 0)
        {
            directOutputSlots[i] = 1;
            return i;
        }
    }

    // No slot is free. FreeDirectOutputSlot ignores this value because it lies outside 0 to 7.
    return 255;
}

void CMxMixer::FreeDirectOutputSlot (int index)
{
    if (index >= 0 && index < 8)
        directOutputSlots[index] = 0;
}

int CMxMixer::CountFreeDirectOutputSlots() const noexcept
{
    return (int) std::count (std::begin (directOutputSlots), std::end (directOutputSlots), 0);
}

CMxBase* CMxMixer::FindFirstOutputOfType (int ioType, bool fromHighest)
{
    const auto count = NumChildrenOfType (kOutput);

    for (int k = 0; k < count; ++k)
    {
        // With four outputs, a search from the highest starts at index 3 and ends at 0.
        auto* output = FindChild (kOutput, fromHighest ? count - 1 - k : k);

        if (output->GetIntValue (kPropIOType) == ioType)
            return output;
    }

    return nullptr;
}

//==============================================================================
bool CMxMixer::ReadAuxSendPostFader (int propertyId)
{
    // The units of a multi-unit setup share the first unit's aux send points.
    const auto own = propertyId == kPropAux1SendPostFader ? aux1SendPostFader : aux2SendPostFader;
    auto* root = GetRoot();

    if (root == nullptr)
        return own != 0;

    auto* first = root->GetMixer (0);

    // The first mixer in the root's list and a mixer at order 0 answer for themselves. Others
    // answer with the first mixer's value, and their own field stays untouched.
    if (first == this || GetMultiUnitOrder() == 0 || first == nullptr)
        return own != 0;

    return (propertyId == kPropAux1SendPostFader ? first->aux1SendPostFader : first->aux2SendPostFader) != 0;
}

int CMxMixer::GetProperty (int propertyId, void* value)
{
    switch (propertyId)
    {
        case kPropASIOSendPreInsert: CMxValueBuffer::PutInt (value, asioSendPreInsert); return kMxSuccess;

        case kPropDeviceHwID:
            // On an M64 a read also refreshes the stored id: it becomes that of the unit at the
            // place this mixer holds among the M64 mixers. A different id is counted as an
            // identity change.
            if (mixerTypeId == kMixerTypeM64)
                if (auto* prefs = GlobalSettings::getInstanceWithoutCreating())
                    changeIdentity (hardwareId, prefs->GetUnitAtPosition (GetUnitIds(), GetIndexAmongMadiMixers()));

            CMxValueBuffer::PutInt64 (value, (int64_t) hardwareId);
            return kMxSuccess;

        case kPropPostFaderMetering: CMxValueBuffer::PutInt (value, postFaderMetering); return kMxSuccess;
        case kPropSoloCount: CMxValueBuffer::PutInt (value, soloCount); return kMxSuccess;
        case kPropDeviceOnline: CMxValueBuffer::PutInt (value, online); return kMxSuccess;

        case kPropAux1SendPostFader:
        case kPropAux2SendPostFader:
            CMxValueBuffer::PutBool (value, ReadAuxSendPostFader (propertyId));
            return kMxSuccess;

        case kPropOutputsAttenuate: CMxValueBuffer::PutInt (value, outputsAttenuate); return kMxSuccess;

        case kPropDeviceIndex:
            // Goes through the property, not the field, so that an M64 looks its device up by the
            // refreshed id. The device name below is read the same way.
            CMxValueBuffer::PutInt (
                value, MixerServer::GetDeviceList().IndexOfDevice ((uint64_t) GetInt64Value (kPropDeviceHwID)));
            return kMxSuccess;

        case kPropTemperature: CMxValueBuffer::PutFloat (value, temperature); return kMxSuccess;

        case kPropDeviceName:
            CMxValueBuffer::PutString (
                value, MixerServer::GetDeviceList().GetDeviceName ((uint64_t) GetInt64Value (kPropDeviceHwID)));
            return kMxSuccess;

        case kPropMultiUnitOrder: CMxValueBuffer::PutInt (value, GetMultiUnitOrder()); return kMxSuccess;
        case kPropMixerTypeId: CMxValueBuffer::PutInt (value, mixerTypeId); return kMxSuccess;
        case kPropTOSLINKType: CMxValueBuffer::PutInt (value, toslinkType); return kMxSuccess;

        default: return CMxBase::GetProperty (propertyId, value);
    }
}

int CMxMixer::GetPropertyDefault (int propertyId, void* value)
{
    switch (propertyId)
    {
        case kPropTOSLINKType: CMxValueBuffer::PutInt (value, 2); return kMxSuccess;
        case kPropASIOSendPreInsert: CMxValueBuffer::PutInt (value, 1); return kMxSuccess;
        default: return CMxBase::GetPropertyDefault (propertyId, value);
    }
}

int CMxMixer::SetProperty (int propertyId, const void* value, uint32_t flags)
{
    switch (propertyId)
    {
        case kPropASIOSendPreInsert:
        {
            // A unit that follows the first one of a multi-unit setup takes the first one's send point, whatever
            // is asked: when it has that one, the set changes nothing.
            if (auto* leader = FindLeadingMixer())
            {
                if (leader->asioSendPreInsert == asioSendPreInsert)
                    return kMxUnchanged;

                asioSendPreInsert = leader->asioSendPreInsert;
                return kMxSuccess;
            }

            asioSendPreInsert = CMxValueBuffer::GetInt (value);

            // The mixer at order 0 passes its value on. A follower that receives this set ends in
            // the branch above and copies the leader's stored value, which is why the value has to
            // be stored before this loop.
            if (auto* root = GetRoot(); root != nullptr && GetMultiUnitOrder() == 0)
                for (int i = root->GetMixerCount() - 1; i >= 0; --i)
                    if (auto* other = root->GetMixer (i); other != nullptr && other != this)
                        (void) other->SetBoolValue (kPropASIOSendPreInsert, asioSendPreInsert != 0, 0);

            return kMxSuccess;
        }

        // A 64-channel MADI mixer's id is that of the unit at its place: a set changes nothing.
        case kPropDeviceHwID:
            return mixerTypeId == kMixerTypeM64 ? kMxUnchanged
                                                : SetHardwareId ((uint64_t) CMxValueBuffer::GetInt64 (value));

        case kPropPostFaderMetering: postFaderMetering = CMxValueBuffer::GetInt (value); return kMxSuccess;
        case kPropDeviceOnline: SetOnline (CMxValueBuffer::GetBool (value)); return kMxSuccess;

        case kPropAux1SendPostFader:
        case kPropAux2SendPostFader:
        {
            const auto on = CMxValueBuffer::GetInt (value);
            const auto other = propertyId == kPropAux1SendPostFader ? kPropAux2SendPostFader : kPropAux1SendPostFader;
            auto& own = propertyId == kPropAux1SendPostFader ? aux1SendPostFader : aux2SendPostFader;

            // The inner set carries no flags, so it does not turn round and set this property
            // again.
            if ((flags & EditModeFlags::kApplyToAll) != 0)
                (void) SetBoolValue (other, on != 0, 0);

            // A unit that follows the first one reads the first one's send point: its own, which it saves, may
            // already be the one asked for.
            if (own == on)
                return kMxUnchanged;

            own = on;
            return kMxSuccess;
        }

        case kPropOutputsAttenuate: outputsAttenuate = CMxValueBuffer::GetInt (value); return kMxSuccess;

        case kPropDeviceIndex:
        {
            const auto id = MixerServer::GetDeviceList().GetDeviceHwID (CMxValueBuffer::GetInt (value));

            if (MixerServer::ClassifyHwId (id) == kHwIdNone)
                return kMxErrValueRejected;

            changeIdentity (hardwareId, id);

            if (MixerServer::ClassifyHwId (id) == kHwIdUnit)
                OnUnitOnline();

            return kMxSuccess;
        }

        case kPropTemperature: temperature = CMxValueBuffer::GetFloat (value); return kMxSuccess;

        case kPropDeviceName:
            // The device list keeps names by unit, so an id with no unit behind it cannot be given
            // one.
            if (MixerServer::ClassifyHwId (hardwareId) != kHwIdUnit)
                return kMxErrValueRejected;

            MixerServer::GetDeviceList().SetDeviceName (hardwareId, CMxValueBuffer::GetString (value));
            return kMxSuccess;

        case kPropMultiUnitOrder:
        {
            auto position = CMxValueBuffer::GetInt (value);

            // -1 asks for the last place: with three mixers it becomes 2.
            if (position == -1)
                if (auto* root = GetRoot())
                    position = root->GetMixerCount() - 1;

            SetMultiUnitOrder (position);
            return kMxSuccess;
        }

        case kPropMixerTypeId:
        {
            const auto type = CMxValueBuffer::GetInt (value);

            // A type the factory does not know answers with the code to abort the load. -1 is let
            // through without asking the factory.
            if (type != -1 && ! MixerFactory::getInstance()->HasMixerType (type))
                return kMxAbortLoad;

            changeIdentity (mixerTypeId, type);
            return kMxSuccess;
        }

        case kPropTOSLINKType:
        {
            const auto type = CMxValueBuffer::GetInt (value);

            // Only the two TOSLINK types are accepted, and GetUnitConfigWord reacts to 3 alone.
            if (type != 2 && type != 3)
                return kMxErrProperty;

            toslinkType = type;
            return kMxSuccess;
        }

        default: return CMxBase::SetProperty (propertyId, value, flags);
    }
}

int CMxMixer::ApplyToHardware (int propertyId)
{
    switch (propertyId)
    {
        case kPropASIOSendPreInsert: ApplyASIOSendPreInsert(); break;

        // A unit-level switch the unit refuses answers kMxErrValueRejected, and the mixer takes it back.
        case kPropPostFaderMetering:
            // Offline the switch is accepted unsent; ApplyAllToHardware sends it when the unit
            // comes online.
            if (IsOnline() && SendDeviceParam (kPostFaderMeteringParameter, (uint32_t) postFaderMetering) < 0)
                return kMxErrValueRejected;

            break;

        // The send point has no driver call of its own here. It takes effect by setting the
        // matching aux levels again.
        case kPropAux1SendPostFader: ResendAuxSends (kPropAux1SendLevel); break;
        case kPropAux2SendPostFader: ResendAuxSends (kPropAux2SendLevel); break;

        case kPropOutputsAttenuate:
            if (IsOnline() && mixerTypeId != kMixerTypeM64
                && SendDeviceParam (kOutputsAttenuateParameter, (uint32_t) outputsAttenuate) < 0)
                return kMxErrValueRejected;

            break;

        // Both values are part of the same config word, so one send covers either.
        case kPropMultiUnitOrder:
        case kPropTOSLINKType: ApplyUnitConfig(); break;

        default: break;
    }

    return kMxSuccess;
}

CMxMixer* CMxMixer::FindLeadingMixer()
{
    auto* root = GetRoot();

    // The leading mixer itself gets null too, so a caller takes null to mean that its own value
    // counts.
    if (root == nullptr || GetMultiUnitOrder() == 0)
        return nullptr;

    for (int i = root->GetMixerCount() - 1; i >= 0; --i)
        if (auto* other = root->GetMixer (i);
            other != nullptr && other != this && other->GetIntValue (kPropMultiUnitOrder) == 0)
            return other;

    return nullptr;
}

void CMxMixer::ApplyASIOSendPreInsert()
{
    // The chains stand still while their marks are changed, and the rebuild at the end is what
    // puts the new marks to use.
    SuspendPlugins();

    // A follower may still hold a value from before it became one, for example after a session
    // load or a change of order, so it is brought in line before it is used.
    if (auto* leader = FindLeadingMixer())
        asioSendPreInsert = leader->asioSendPreInsert;

    // The unit sends to the computer before the inserts: the inputs' chains mark their first plug-in as the send
    // point, otherwise their last; aux buses always mark their last.
    for (int i = NumChildrenOfType (kInput) - 1; i >= 0; --i)
        if (auto* chain = dynamic_cast<CMxPluginHelper*> (FindChild (kInput, i)))
            chain->SetMarkFirstEnabled (asioSendPreInsert == 1);

    for (int i = NumChildrenOfType (kAuxBus) - 1; i >= 0; --i)
        if (auto* chain = dynamic_cast<CMxPluginHelper*> (FindChild (kAuxBus, i)))
            chain->SetMarkFirstEnabled (false);

    ResumePlugins();
}

void CMxMixer::ResendAuxSends (int levelPropertyId)
{
    // Every input's send is computed and sent again for its new send point; that alone is no edit of the session.
    auto* root = GetRoot();

    if (root == nullptr)
        return;

    // Stays in force until the method ends and so covers the sets in the loops below.
    const MixerServer::ProgramOwnChanges ownChanges;

    // Covers all the root's mixers, not just this one, because units further back read the first
    // mixer's send points.
    for (int m = 0, n = root->GetMixerCount(); m < n; ++m)
    {
        auto* mixer = root->GetMixer (m);

        if (mixer == nullptr)
            continue;

        for (int i = mixer->NumChildrenOfType (kInput) - 1; i >= 0; --i)
        {
            auto* input = mixer->FindChild (kInput, i);
            // The level is set to the value it already has, which the unchanged filter would drop.
            // The filter is off for this one set and then goes back to what it was.
            const auto filter = input->GetFilterUnchanged();
            input->SetFilterUnchanged (0);
            (void) input->SetFloatValue (levelPropertyId, input->GetFloatValue (levelPropertyId), 0);
            input->SetFilterUnchanged (filter);
        }
    }
}

//==============================================================================
int CMxMixer::WriteXmlProperties (juce::XmlElement& element)
{
    CMxBase::WriteXmlProperties (element);

    // A MADI mixer's id is that of the unit at its place, read afresh, so a saved session names its unit too.
    const auto current = (uint64_t) GetInt64Value (kPropDeviceHwID);
    // A session-only id means nothing outside this run and is written as 0; reading it back,
    // SetHardwareId picks a free one.
    const auto recorded = MixerServer::ClassifyHwId (current) == kHwIdSessionOnly ? 0 : current;
    AddXmlProperty (element, kPropDeviceHwID, juce::String ((juce::uint64) recorded));

    AddXmlProperty (element, kPropMixerTypeId, juce::String (mixerTypeId));
    AddXmlProperty (element, kPropPostFaderMetering, juce::String (postFaderMetering));
    AddXmlProperty (element, kPropASIOSendPreInsert, juce::String (asioSendPreInsert));
    // The two aux values are this mixer's own fields. A read of the property could answer the
    // first mixer's instead.
    AddXmlProperty (element, kPropAux1SendPostFader, juce::String (aux1SendPostFader));
    AddXmlProperty (element, kPropAux2SendPostFader, juce::String (aux2SendPostFader));
    AddXmlProperty (element, kPropTOSLINKType, juce::String (toslinkType));
    return kMxSuccess;
}

int CMxMixer::ReadXmlProperties (const juce::XmlElement& element)
{
    auto* prefs = GlobalSettings::getInstanceWithoutCreating();

    if (prefs != nullptr && prefs->GetMuteControlRoomOnSessionLoad())
    {
        if (auto* monitor = FindFirstOutputOfType (kMonitorIOType, false))
        {
            (void) monitor->SetBoolValue (kPropMute, true, 0);
            // Holds the calling thread for 200 ms after the mute, before plug-ins are cleared and
            // properties read.
            juce::Thread::sleep (200);
        }
    }

    // While plug-in loading is deferred to the end of a session load the plug-ins stay.
    if (! StEffectLoader::IsActive())
        ClearPlugins (false);
    return CMxBase::ReadXmlProperties (element);
}

int CMxMixer::UpgradeXml (juce::XmlElement& element)
{
    const auto orderName = MixerServer::GetPropertyName (kPropMultiUnitOrder);
    const auto typeName = MixerServer::GetPropertyName (kPropMixerTypeId);
    bool madiMixer = false;

    for (auto* child = element.getFirstChildElement(); child != nullptr;)
    {
        // Fetched before the child may be removed, since removing also deletes it.
        auto* next = child->getNextElement();

        if (child->hasTagName ("property"))
        {
            // The unit order is a user setting kept in the preferences, so one found in a session
            // is dropped.
            if (child->getStringAttribute ("id") == orderName)
                element.removeChildElement (child, true);
            else if (child->getStringAttribute ("id") == typeName
                     && CMxXmlValue::ParseInt (child->getAllSubText()) == 3)
                madiMixer = true;
        }

        child = next;
    }

    // The 64-channel MADI units have no outputs.
    if (madiMixer)
    {
        // Outputs are removed in a second walk, because the type may stand behind them in the
        // element and is known for sure only after the first.
        const auto outputName = MixerServer::GetObjectTypeName (kOutput);

        for (auto* child = element.getFirstChildElement(); child != nullptr;)
        {
            auto* next = child->getNextElement();

            if (child->hasTagName ("mixer_object") && child->getStringAttribute ("type") == outputName)
                element.removeChildElement (child, true);

            child = next;
        }
    }

    return kMxSuccess;
}

bool CMxMixer::IsPersistentProperty (int propertyId)
{
    return propertyId == kPropTOSLINKType || CMxBase::IsPersistentProperty (propertyId);
}

bool CMxMixer::AcceptXmlProperty (int propertyId, const juce::String&)
{
    // A session made on another unit of this type is read into the mixer of a present unit, which stays on it.
    if (propertyId == kPropDeviceHwID)
        return ! IsOnline();

    // Both hold modes belong to the root, so values for them in a mixer's element are skipped.
    return propertyId != kPropClipHold && propertyId != kPropPeakHold;
}

//==============================================================================
StMultiUnitOrder::StMultiUnitOrder()
    : wasOpen (passOpen)
{
    // A pass opened inside another keeps the outer one's cached orders and does not fill them
    // again.
    if (passOpen)
        return;

    auto* root = MixerServer::GetRoot();

    // Without a root there is nothing to cache, and the pass stays closed.
    if (root == nullptr)
        return;

    for (int i = 0, n = root->NumChildrenOfType (kMixer); i < n; ++i)
        if (auto* mixer = dynamic_cast<CMxMixer*> (root->CMxBase::FindChild (kMixer, i)))
            mixer->CacheMultiUnitOrder();

    // Raised only after the mixers have their caches, since from here on GetMultiUnitOrder answers
    // from them.
    passOpen = true;
}

StMultiUnitOrder::~StMultiUnitOrder()
{
    // Puts back the state found at the start, so the end of an inner pass leaves the outer one
    // open.
    passOpen = wasOpen;
}

bool StMultiUnitOrder::IsPassOpen() noexcept
{
    return passOpen;
}
