/*
 * Routes values arriving by server path into typed stores, and turns the stores' changes into
 * listener calls. A store's Subscribe records its path in routes; PathChanged and FindTaker look
 * the path up there, and changes come back through GlobalChanged, IndexChanged or PairChanged, by
 * how the value is keyed. Meters are bound only when a channel is in meterChannels and someone
 * listens, so either side can come first. The paths come from the client's mixer paths, so those
 * must describe the current tree before channels, inserts or devices are subscribed, and
 * ClearSubscriptions drops the old tree's routes beforehand.
 */
#include "Rack_SessionData.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Session_Listener.h"

#include "mixer/plugins/AudioPluginInstanceRegistry.h"
#include "model/CMxPointerHandles.h"

#include <cmath>
#include <functional>

// Passes on only the handle of an instance that goes away, since the session's stores hold numbers
// and not pointers.
class Rack_SessionData::InstanceWatch : private AudioPluginInstanceRegistry::Listener
{
public:
    explicit InstanceWatch (Rack_SessionData& sessionToTell)
        : session (sessionToTell)
    {
    }

private:
    void instanceRegistered (juce::AudioPluginInstance*) override {}
    void instanceUnregistered (juce::AudioPluginInstance* instance) override
    {
        session.instanceUnregistered (CMxPointerHandles::handleOf (instance));
    }

    Rack_SessionData& session;
};

// The watch is declared after the stores, so effectInstance is built before it and destroyed after
// it, and exists for as long as the watch can call.
Rack_SessionData::Rack_SessionData (Rack_Client& client)
    : Rack_Path_Listener (client)
    , instanceWatch (std::make_unique<InstanceWatch> (*this))
{
    client.mixerPaths.SetSession (this);
}

Rack_SessionData::~Rack_SessionData()
{
    // Takes back the raw pointer given in the constructor. The client is reached through
    // GetClient() here, so it must outlive the session.
    GetClient().mixerPaths.SetSession (nullptr);
}

//==============================================================================
void Rack_SessionData::PathChanged (const juce::String& path, const juce::var& value)
{
    // A path without a route is ignored, for example one that ClearSubscriptions has just dropped.
    if (const auto found = routes.find (path); found != routes.end())
        found->second.store->Accept (path, value);
}

std::function<void (const juce::var&)> Rack_SessionData::FindTaker (const juce::String& path)
{
    // Gives an empty function for a path that no store subscribed, so the caller must test the
    // result before calling it.
    const auto found = routes.find (path);
    return found != routes.end() ? found->second.store->TakerFor (path) : std::function<void (const juce::var&)>();
}

void Rack_SessionData::WriteValue (const juce::String& path, const juce::var& value)
{
    // The store that writes holds the value already; the path's other listeners hear of it now.
    SetForOthers (path, value);
}

bool Rack_SessionData::CanWrite() const
{
    return GetClient().HasServer();
}

void Rack_SessionData::Subscribe (const juce::String& path, Rack_PathStore& store, bool isRoot)
{
    // An empty path would otherwise become a route of its own, shared by every value that has no
    // place in the tree.
    if (path.isEmpty())
        return;

    // A path has one store: subscribing it again replaces both store and root flag. The route is
    // entered before the base class subscribes, so a value delivered during that call already
    // finds its store.
    routes[path] = { &store, isRoot };
    Rack_PathStore::NoteRouteChange();
    Rack_Path_Listener::Subscribe (path);
}

void Rack_SessionData::Unsubscribe (const juce::String& path)
{
    // The route goes first, so a value still delivered while the base class unsubscribes reaches
    // no store. Like every change of routes here, it is followed by NoteRouteChange().
    routes.erase (path);
    Rack_PathStore::NoteRouteChange();
    Rack_Path_Listener::Unsubscribe (path);
}

//==============================================================================
void Rack_SessionData::GlobalChanged (int id)
{
    CallListeners<Rack_Session_Listener> (
        [id] (Rack_Session_Listener& listener)
        {
            // Handles the values that exist once per session, ids 1 (kDirty) to 8 (kControlsMode).
            // An id without a case is dropped silently, so a new root value needs one here.
            switch (id)
            {
                case kDirty: listener.dirtyChanged(); break;
                case kSampleRate: listener.sampleRateChanged(); break;
                case kClockSource: listener.clockSourceChanged(); break;
                case kClockLocked: listener.clockLockedChanged(); break;
                case kTempo: listener.tempoChanged(); break;
                case kMaxDelayComp: listener.maxDelayCompChanged(); break;
                case kFirstMADIChannelBlockIndex: listener.firstMADIChannelBlockIndexChanged(); break;
                case kControlsMode: listener.controlsModeChanged(); break;
                default: break;
            }
        });
}

void Rack_SessionData::IndexChanged (int id, int key)
{
    // Level, peak and clip of both meter sets share this id, so a listener learns only the channel
    // and reads the values with GetMeter. Meter changes never reach Rack_Session_Listener.
    if (id == kMeter)
    {
        // Newest first, as the list's own call goes, and a listener may stop listening when told. The list's iterator
        // is not used: GCC 12's optimiser takes it for a pointer to a local kept after the return, and warns.
        const auto& listeners = meterListeners.getListeners();

        // The size is read again at each step because a call may shorten the list. With three
        // listeners, if the call at index 2 leaves only one, index 1 is skipped and index 0 is
        // still told.
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                listeners.getUnchecked (i)->meterChanged (key);

        return;
    }

    // Rebinds before the listeners are told, so that one which reads meters in stereoChanged finds
    // them bound for the new layout.
    if (id == kStereo)
        ResubscribeMeters (key);

    CallListeners<Rack_Session_Listener> (
        [id, key] (Rack_Session_Listener& listener)
        {
            switch (id)
            {
                case kDeviceOnline: listener.deviceOnlineChanged (key); break;
                case kDeviceName: listener.deviceNameChanged (key); break;
                case kChannelName: listener.channelNameChanged (key); break;
                case kStereo: listener.stereoChanged (key); break;
                case kDelayCompGroup: listener.delayCompGroupChanged (key); break;
                case kLatency: listener.latencyChanged (key); break;
                case kIsolate: listener.isolateChanged (key); break;
                // Gain and fader level share their callbacks; the flag is true for gain and false
                // for the fader.
                case kGainTapered: listener.taperedLevelChanged (key, true); break;
                case kGain: listener.levelChanged (key, true); break;
                case kFaderLevelTapered: listener.taperedLevelChanged (key, false); break;
                case kFaderLevel: listener.levelChanged (key, false); break;
                default: break;
            }
        });
}

void Rack_SessionData::PairChanged (int id, int channel, int slot)
{
    CallListeners<Rack_Session_Listener> (
        [id, channel, slot] (Rack_Session_Listener& listener)
        {
            switch (id)
            {
                case kEffectName: listener.effectNameChanged (channel, slot); break;
                case kEffectPower: listener.effectPowerChanged (channel, slot); break;
                case kEffectInstance: listener.effectInstanceChanged (channel, slot); break;
                case kEffectStatus: listener.effectStatusChanged (channel, slot); break;
                default: break;
            }
        });
}

void Rack_SessionData::instanceUnregistered (juce::int64 handle)
{
    // Zero is the value of an insert without an instance, so searching for it could match an empty
    // slot.
    if (handle == 0)
        return;

    // The last argument keeps this change in the rack: the handle is cleared and listeners hear of
    // it, but nothing is written to the server.
    if (const auto key = effectInstance.FindKey (handle))
        effectInstance.Set (*key, 0, false);
}

juce::AudioPluginInstance* Rack_SessionData::GetEffectPlugIn (int channel, int slot) const
{
    const auto handle = GetEffectInstance (channel, slot);

    // A handle from a server in another process means nothing in this one, so it is refused before
    // any lookup.
    if (handle == 0 || ! GetClient().IsServerInProcess())
        return nullptr;

    // The number stands for an instance of this process; it is used only while the registry holds that instance.
    auto* instance = static_cast<const juce::AudioPluginInstance*> (CMxPointerHandles::objectOf (handle));
    return AudioPluginInstanceRegistry::isRegistered (instance) ? const_cast<juce::AudioPluginInstance*> (instance)
                                                                : nullptr;
}

//==============================================================================
void Rack_SessionData::GetMeter (int channel, bool setA, float& level, float& peak, bool& clip) const
{
    const auto& set = setA ? meterA : meterB;
    level = set.level.Get (channel);
    peak = set.peak.Get (channel);
    clip = set.clip.Get (channel);
}

//==============================================================================
void Rack_SessionData::SubscribeRoot()
{
    const auto& paths = GetMixerPaths();
    dirty.Subscribe (paths.GetRootValuePath (kPropDirty));
    sampleRate.Subscribe (paths.GetRootValuePath (kPropSampleRate));
    clockSource.Subscribe (paths.GetRootValuePath (kPropClockSource));
    clockLocked.Subscribe (paths.GetRootValuePath (kPropClockLocked));
    tempo.Subscribe (paths.GetRootValuePath (kPropTempo));
    maxDelayComp.Subscribe (paths.GetRootValuePath (kPropMaxDelayComp));
    firstMADIChannelBlockIndex.Subscribe (paths.GetRootValuePath (kPropFirstMADIChannelBlockIndex));
    controlsMode.Subscribe (paths.GetRootValuePath (kPropControlsMode));
}

void Rack_SessionData::SetTaperedDefaults (const juce::var& tree)
{
    const auto& paths = GetMixerPaths();
    // Maps each channel's path to its number, so that the walk below recognises a channel node by
    // path alone, wherever it sits in the tree.
    std::map<juce::String, int> channelByPath;

    for (int channel = 0; channel < paths.GetNumChannels(); ++channel)
        channelByPath[paths.GetChannelPath (channel)] = channel;

    // Emptied before reading, so a channel absent from the new tree has no default, and a tree
    // that is not an object leaves none at all.
    gainDefaults.clear();
    faderDefaults.clear();

    const auto readDefault = [] (const juce::var& properties, int propertyId, std::map<int, float>& into, int channel)
    {
        const auto value = properties[juce::Identifier (Rack_MixerPaths::PropertyName (propertyId))]["default"];

        // Strings, booleans and missing properties fail the type test, and NaN or infinity the
        // finite test; they leave the channel without a default. Other numbers are limited, so 1.5
        // is kept as 1.0.
        if ((value.isDouble() || value.isInt() || value.isInt64()) && std::isfinite ((double) value))
            into[channel] = juce::jlimit (0.0f, 1.0f, (float) (double) value);
    };

    // A std::function, because the lambda has to call itself by name.
    std::function<void (const juce::var&, const juce::String&, int)> read;
    read = [&] (const juce::var& node, const juce::String& path, int depth)
    {
        // Ends the recursion at nodes that are not objects and below the greatest tree depth,
        // counting the root as 0.
        if (depth > Rack_MixerPaths::maxTreeDepth || node.getDynamicObject() == nullptr)
            return;

        // A channel node ends its branch: its two defaults are read and its children are not
        // visited.
        if (const auto found = channelByPath.find (path); found != channelByPath.end())
        {
            readDefault (node["properties"], kPropGainTapered, gainDefaults, found->second);
            readDefault (node["properties"], kPropFaderLevelTapered, faderDefaults, found->second);
            return;
        }

        // Child paths are built as parent path, name and a slash, which must match the spelling of
        // GetChannelPath or no channel is found.
        if (auto* children = node["children"].getDynamicObject())
            for (const auto& child : children->getProperties())
                read (child.value, path + child.name.toString() + "/", depth + 1);
    };

    read (tree, paths.GetRootPath(), 0);
}

bool Rack_SessionData::GetTaperedDefault (int channel, bool gain, float& value) const
{
    const auto& defaults = gain ? gainDefaults : faderDefaults;
    const auto found = defaults.find (channel);

    // Leaves value untouched when no default is known, so the caller must check the result.
    if (found == defaults.end())
        return false;

    value = found->second;
    return true;
}

void Rack_SessionData::SubscribeChannel (int channel)
{
    // Meters are left out here; they depend on listeners and on the stereo state, and are bound
    // through SubscribeMeters.
    const auto& paths = GetMixerPaths();
    stereo.Subscribe (paths.GetChannelValuePath (channel, kPropStereo), channel);
    isolate.Subscribe (paths.GetChannelValuePath (channel, kPropIsolate), channel);
    delayCompGroup.Subscribe (paths.GetChannelValuePath (channel, kPropDelayCompGroup), channel);
    latency.Subscribe (paths.GetChannelValuePath (channel, kPropLatency), channel);
    gainTapered.Subscribe (paths.GetChannelValuePath (channel, kPropGainTapered), channel);
    gain.Subscribe (paths.GetChannelValuePath (channel, kPropGain), channel);
    faderLevelTapered.Subscribe (paths.GetChannelValuePath (channel, kPropFaderLevelTapered), channel);
    faderLevel.Subscribe (paths.GetChannelValuePath (channel, kPropFaderLevel), channel);
}

void Rack_SessionData::SubscribeInsert (int channel, int slot)
{
    const auto& paths = GetMixerPaths();
    const Pair key { channel, slot };
    effectName.Subscribe (paths.GetEffectValuePath (channel, slot, kPropEffectName), key);
    effectPower.Subscribe (paths.GetEffectValuePath (channel, slot, kPropPower), key);

    // Matches the test in GetEffectPlugIn: a handle is of use only in the process that made it.
    if (GetClient().IsServerInProcess())
        effectInstance.Subscribe (paths.GetEffectValuePath (channel, slot, kPropEffectInstance), key);

    effectStatus.Subscribe (paths.GetEffectValuePath (channel, slot, kPropStatus), key);
}

void Rack_SessionData::SubscribeDevice (int mixer)
{
    const auto& paths = GetMixerPaths();
    deviceOnline.Subscribe (paths.GetMixerValuePath (mixer, kPropDeviceOnline), mixer);
    deviceName.Subscribe (paths.GetMixerValuePath (mixer, kPropDeviceName), mixer);
}

// The path is built from channel but the value is stored under key. They differ for the right half
// of a pair: with channel 4 stereo, key 5 is fed from channel 4's meter 3 in set A.
void Rack_SessionData::BindMeters (MeterSet& set, int key, int channel, int meter)
{
    const auto& paths = GetMixerPaths();
    set.level.Subscribe (paths.GetMeterValuePath (channel, meter, kPropMeterLevel), key);
    set.peak.Subscribe (paths.GetMeterValuePath (channel, meter, kPropMeterPeakLevel), key);
    set.clip.Subscribe (paths.GetMeterValuePath (channel, meter, kPropMeterClip), key);
}

void Rack_SessionData::AddMeterListener (Rack_Meter_Listener* listener)
{
    const bool first = meterListeners.isEmpty();
    meterListeners.add (listener);

    // Only the step from no listener to one binds the meters. The second test covers an add that
    // left the list empty, as JUCE's list does not take a null listener.
    if (first && ! meterListeners.isEmpty())
        for (const auto channel : meterChannels)
            BindChannelMeters (channel);
}

void Rack_SessionData::RemoveMeterListener (Rack_Meter_Listener* listener)
{
    if (meterListeners.isEmpty())
        return;

    meterListeners.remove (listener);

    if (! meterListeners.isEmpty())
        return;

    // Unsubscribes the values but keeps meterChannels, so the next first listener can bind the
    // same channels again.
    for (auto* set : { &meterA, &meterB })
    {
        set->level.UnsubscribeAll();
        set->peak.UnsubscribeAll();
        set->clip.UnsubscribeAll();
    }
}

bool Rack_SessionData::SubscribeMeters (int channel)
{
    if (! IsConnected())
        return false;

    // Remembered even while nobody listens, so that AddMeterListener can bind the channel later.
    meterChannels.insert (channel);

    if (! meterListeners.isEmpty())
        BindChannelMeters (channel);

    // True tells the caller that the next channel's meters come with this one and need no call of
    // their own.
    return IsStereo (channel);
}

void Rack_SessionData::BindChannelMeters (int channel)
{
    // A mono channel uses meter 2 for set A and meter 0 for set B; meters 3 and 1 are the right
    // half's and are bound only for a stereo channel.
    BindMeters (meterA, channel, channel, 2);
    BindMeters (meterB, channel, channel, 0);

    if (IsStereo (channel))
    {
        BindMeters (meterA, channel + 1, channel, 3);
        BindMeters (meterB, channel + 1, channel, 1);
    }
}

void Rack_SessionData::UnsubscribeMeters (int channel)
{
    // Frees this one key only; a pair's right half is stored under channel + 1 and needs its own
    // call.
    meterChannels.erase (channel);

    for (auto* set : { &meterA, &meterB })
    {
        set->level.Unsubscribe (channel);
        set->peak.Unsubscribe (channel);
        set->clip.Unsubscribe (channel);
    }
}

void Rack_SessionData::ResubscribeMeters (int channel)
{
    // A right half is bound through its left channel, so binding it by itself would point its key
    // at the wrong meters.
    if (IsStereoRight (channel))
        return;

    UnsubscribeMeters (channel);

    // The channel after this one is either the pair's right half now, or stands alone again with its own meters.
    UnsubscribeMeters (channel + 1);
    // When channel 4 turns stereo, this binds keys 4 and 5 from channel 4. When it turns mono, it
    // binds key 4 alone, and the call below gives channel 5 its own meters. While disconnected,
    // both stay unbound.
    SubscribeMeters (channel);

    if (! IsStereo (channel))
        SubscribeMeters (channel + 1);
}

void Rack_SessionData::ClearSubscriptions()
{
    // Root routes stay, so the root values go on being mirrored while the tree is replaced. erase
    // returns the next valid iterator, which keeps the loop sound.
    for (auto it = routes.begin(); it != routes.end();)
        it = it->second.isRoot ? std::next (it) : routes.erase (it);

    Rack_PathStore::NoteRouteChange();

    deviceOnline.Clear (false);
    // The true also discards the values, so a name from the old tree is not shown for a mixer of
    // the new one.
    deviceName.Clear (true);
    effectName.Clear (false);
    effectPower.Clear (false);
    effectInstance.Clear (false);
    effectStatus.Clear (false);
    stereo.Clear (false);
    delayCompGroup.Clear (false);
    latency.Clear (false);
    isolate.Clear (false);
    gainTapered.Clear (false);
    gain.Clear (false);
    faderLevelTapered.Clear (false);
    faderLevel.Clear (false);

    for (auto* set : { &meterA, &meterB })
    {
        set->level.Clear (false);
        set->peak.Clear (false);
        set->clip.Clear (false);
    }

    // Channels must be asked for again with SubscribeMeters after the new tree; until then a first
    // meter listener binds nothing.
    meterChannels.clear();
}
