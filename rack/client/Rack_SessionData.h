#pragma once

#include "rack/client/Rack_Broadcaster.h"
#include "rack/client/Rack_Meter_Listener.h"
#include "rack/client/Rack_Path_Listener.h"
#include "rack/client/Rack_SessionValue.h"
#include "rack/client/Rack_SessionValues.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

namespace juce
{
class AudioPluginInstance;
}

/** The rack's mirror of the mixer values its views show.

    A fixed set of typed stores, each bound to one server property and keyed by mixer, channel or (channel,
    slot), filled from the server's values before any other listener of the same path hears of them. Edits are
    stored at once and written to the server; listeners (Rack_Session_Listener) hear of every real change.
    Message thread only: the bridges that draw on a render thread copy what they show into their own state.

    Plug-in instance handles are opaque numbers here; only code that can look them up in the process's own
    registry of live instances may turn one into an instance.
*/
class Rack_SessionData : public Rack_Path_Listener, public Rack_Broadcaster, public Rack_SessionValue_Owner
{
public:
    using Pair = std::pair<int, int>; ///< (channel, slot)

    /** The value ids that listeners hear of. */
    enum ValueId
    {
        kMeter = 0,
        kDirty = 1,
        kSampleRate,
        kClockSource,
        kClockLocked,
        kTempo,
        kMaxDelayComp,
        kFirstMADIChannelBlockIndex,
        kControlsMode,
        kDeviceOnline,
        kDeviceName,
        kEffectName,
        kEffectPower,
        kEffectInstance,
        kEffectStatus,
        kChannelName,
        kStereo,
        kDelayCompGroup,
        kLatency,
        kIsolate,
        kGainTapered,
        kGain,
        kFaderLevelTapered,
        kFaderLevel
    };

    explicit Rack_SessionData (Rack_Client& client);
    ~Rack_SessionData() override;

    //==============================================================================
    bool IsPriorityListener() const override { return true; }
    /** Hands a value to the store that subscribed its path. */
    void PathChanged (const juce::String& path, const juce::var& value) override;
    std::function<void (const juce::var&)> FindTaker (const juce::String& path) override;

    void WriteValue (const juce::String& path, const juce::var& value) override;
    bool CanWrite() const override;
    void Subscribe (const juce::String& path, Rack_PathStore& store, bool isRoot) override;
    void Unsubscribe (const juce::String& path) override;
    void GlobalChanged (int id) override;
    void IndexChanged (int id, int key) override;
    void PairChanged (int id, int channel, int slot) override;

    /** Whether the rack has a running mixer server. */
    virtual bool IsConnected() const = 0;

    /** A plug-in instance of this process went away: the insert that showed its handle shows none. */
    void instanceUnregistered (juce::int64 handle);

    /** The plug-in instance of an insert: only while the server runs in this process, and only when the slot's
        handle names an instance alive in this process's registry; null otherwise. */
    juce::AudioPluginInstance* GetEffectPlugIn (int channel, int slot) const;

    //==============================================================================
    float GetFaderLevel (int channel) const { return faderLevel.Get (channel); }
    float GetFaderLevelTapered (int channel) const { return faderLevelTapered.Get (channel); }
    float GetGain (int channel) const { return gain.Get (channel); }
    /** True once the server sent the channel's gain: channels without a gain stage have none. */
    bool HasGain (int channel) const { return gain.HasServerValue (channel) || gainTapered.HasServerValue (channel); }
    float GetGainTapered (int channel) const { return gainTapered.Get (channel); }
    bool IsStereo (int channel) const { return stereo.Get (channel); }
    bool IsIsolated (int channel) const { return isolate.Get (channel); }
    int GetLatency (int channel) const { return latency.Get (channel); }
    int GetDelayCompGroup (int channel) const { return delayCompGroup.Get (channel); }
    /** True for an odd channel whose predecessor is stereo. */
    bool IsStereoRight (int channel) const { return channel > 0 && (channel % 2) == 1 && IsStereo (channel - 1); }
    /** The meter of a channel: set A from meters 2 and 3, set B from meters 0 and 1. */
    void GetMeter (int channel, bool setA, float& level, float& peak, bool& clip) const;
    /** Adds or removes a listener to every change of a meter value. The meters are subscribed only while
        someone listens: the first listener subscribes every channel's meters, and after the last one they are
        unsubscribed and read as silent, so a rack that shows no meter costs the server nothing for them. */
    void AddMeterListener (Rack_Meter_Listener* listener);
    void RemoveMeterListener (Rack_Meter_Listener* listener);

    bool IsDeviceOnline (int mixer) const { return deviceOnline.Get (mixer); }
    juce::String GetDeviceName (int mixer) const { return deviceName.Get (mixer); }

    juce::String GetEffectName (int channel, int slot) const { return effectName.Get ({ channel, slot }); }
    juce::String GetEffectStatus (int channel, int slot) const { return effectStatus.Get ({ channel, slot }); }
    juce::int64 GetEffectInstance (int channel, int slot) const { return effectInstance.Get ({ channel, slot }); }
    bool IsEffectPowered (int channel, int slot) const { return effectPower.Get ({ channel, slot }); }
    bool HasEffect (int channel, int slot) const { return GetEffectName (channel, slot).isNotEmpty(); }

    //==============================================================================
    void SetSampleRate (int value) { sampleRate.Set (value, true); }
    void SetClockSource (int value) { clockSource.Set (value, true); }
    void SetMaxDelayComp (int value) { maxDelayComp.Set (value, true); }
    void SetFirstMADIChannelBlockIndex (int value) { firstMADIChannelBlockIndex.Set (value, true); }
    void SetControlsMode (int value) { controlsMode.Set (value, true); }
    void SetTempo (float value) { tempo.Set (value, true); }
    void SetDelayCompGroup (int channel, int value) { delayCompGroup.Set (channel, value, true); }
    void SetGainTapered (int channel, float value) { gainTapered.Set (channel, value, true); }
    void SetFaderLevelTapered (int channel, float value) { faderLevelTapered.Set (channel, value, true); }
    void SetIsolate (int channel, bool value) { isolate.Set (channel, value, true); }
    void SetStereo (int channel, bool value, bool send) { stereo.Set (channel, value, send); }
    void SetDeviceName (int mixer, const juce::String& value) { deviceName.Set (mixer, value, true); }
    void SetEffectName (int channel, int slot, const juce::String& value, bool send)
    {
        effectName.Set ({ channel, slot }, value, send);
    }
    void SetEffectPower (int channel, int slot, bool value, bool send)
    {
        effectPower.Set ({ channel, slot }, value, send);
    }

    //==============================================================================
    /** Subscribes the root values. */
    void SubscribeRoot();
    /** Subscribes a channel's values. */
    void SubscribeChannel (int channel);
    /** Subscribes an insert's values; its instance handle only while the server runs in this process. */
    void SubscribeInsert (int channel, int slot);
    /** Subscribes a mixer's device values. */
    void SubscribeDevice (int mixer);
    /** Subscribes a channel's meters while connected and someone listens to meters (and the next channel's
        from the same channel when it is stereo); true for a stereo channel while connected. */
    bool SubscribeMeters (int channel);
    /** Unsubscribes a channel's meters. */
    void UnsubscribeMeters (int channel);
    /** Binds a channel's meters again after its "Stereo" changed. */
    void ResubscribeMeters (int channel);
    /** Every keyed store forgets its paths (values stay, except the device names). */
    void ClearSubscriptions();

    void SetSampleRateChoices (const juce::var& list) { sampleRate.ReadChoices (list); }
    void SetClockSourceChoices (const juce::var& list) { clockSource.ReadChoices (list); }
    void SetMaxDelayCompChoices (const juce::var& list) { maxDelayComp.ReadChoices (list); }
    void SetControlsModeChoices (const juce::var& list) { controlsMode.ReadChoices (list); }

    /** Takes every channel's defaults of "GainTapered" and "FaderLevelTapered" from a tree whose channel nodes
        describe the two properties (the defaults request's reply), replacing those known before. */
    void SetTaperedDefaults (const juce::var& tree);
    /** The server's default of a channel's tapered gain (or fader level); false while none is known, as for a
        channel whose gain has no default. Message thread. */
    bool GetTaperedDefault (int channel, bool gain, float& value) const;

    //==============================================================================
    // The root stores, read directly on the message thread.
    Rack_SessionValue<bool> dirty { *this, kDirty, false };
    Rack_SessionValue<int> sampleRate { *this, kSampleRate, 44100 };
    Rack_SessionValue<int> clockSource { *this, kClockSource, 0 };
    Rack_SessionValue<bool> clockLocked { *this, kClockLocked, true };
    Rack_SessionValue<float> tempo { *this, kTempo, 120.0f };
    Rack_SessionValue<int> maxDelayComp { *this, kMaxDelayComp, 0 };
    Rack_SessionValue<int> firstMADIChannelBlockIndex { *this, kFirstMADIChannelBlockIndex, 0 };
    Rack_SessionValue<int> controlsMode { *this, kControlsMode, 0 };

protected:
    Rack_SessionValues<int, bool> deviceOnline { *this, kDeviceOnline, false };
    Rack_SessionValues<int, juce::String> deviceName { *this, kDeviceName, {} };
    Rack_SessionValues<Pair, juce::String> effectName { *this, kEffectName, {} };
    Rack_SessionValues<Pair, bool> effectPower { *this, kEffectPower, true };
    Rack_SessionValues<Pair, juce::int64> effectInstance { *this, kEffectInstance, 0 };
    Rack_SessionValues<Pair, juce::String> effectStatus { *this, kEffectStatus, {} };
    Rack_SessionValues<int, bool> stereo { *this, kStereo, false };
    Rack_SessionValues<int, int> delayCompGroup { *this, kDelayCompGroup, 0 };
    Rack_SessionValues<int, int> latency { *this, kLatency, 0 };
    Rack_SessionValues<int, bool> isolate { *this, kIsolate, false };
    Rack_SessionValues<int, float> gainTapered { *this, kGainTapered, 0.0f };
    Rack_SessionValues<int, float> gain { *this, kGain, -120.0f };
    Rack_SessionValues<int, float> faderLevelTapered { *this, kFaderLevelTapered, 0.0f };
    Rack_SessionValues<int, float> faderLevel { *this, kFaderLevel, -120.0f };

    /** One meter's three values. */
    struct MeterSet
    {
        explicit MeterSet (Rack_SessionValue_Owner& owner)
            : level (owner, kMeter, -120.0f)
            , peak (owner, kMeter, -120.0f)
            , clip (owner, kMeter, false)
        {
        }

        Rack_SessionValues<int, float> level, peak;
        Rack_SessionValues<int, bool> clip;
    };

    MeterSet meterA { *this }, meterB { *this };

private:
    /** Hears of the plug-in instances of this process that go away. */
    class InstanceWatch;

    std::unique_ptr<InstanceWatch> instanceWatch;

    void BindMeters (MeterSet& set, int key, int channel, int meter);
    void BindChannelMeters (int channel);

    struct Route
    {
        Rack_PathStore* store;
        bool isRoot;
    };

    // The channels' tapered defaults, gain and fader level.
    std::map<int, float> gainDefaults, faderDefaults;

    // The store of each subscribed path, found once per value by its hash.
    std::unordered_map<juce::String, Route> routes;
    juce::ListenerList<Rack_Meter_Listener> meterListeners;
    // The channels whose meters the tree asks for (the left channel of a pair), bound while meters are heard.
    std::set<int> meterChannels;

    JUCE_DECLARE_NON_COPYABLE (Rack_SessionData)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    void SetDeviceOnline (int mixer, bool value) { deviceOnline.Set (mixer, value, true); }
    void SetEffectInstance (int channel, int slot, juce::int64 value)
    {
        effectInstance.Set ({ channel, slot }, value, true);
    }
};
