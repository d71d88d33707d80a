#pragma once

#include "mixer/objects/CMxMeter.h"
#include "mixer/plugins/CMxPluginHelper.h"
#include "model/CMxBase.h"
#include "platform/plugins/VexaVendorRecords.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CMxMixer;

/** One input channel of a unit's monitor mixer (kInput), a child of a CMxMixer.

    It holds the channel's settings (preamp gain, pad, phantom power, phase, low cut, impedances, pans, sends,
    fader, mute, solo, stereo link, direct output), keeps them in sessions, repeats edits on other channels as the
    edit flags ask, and sends every change to its unit in the unit's encodings (channel parameters, device
    parameters and mixer-bus gains through the driver proxy). It owns 14 meters and an insert chain: slot 0 holds
    the hidden channel plug-in (a stock line or mic plug-in, or a powered custom preamp the user assigned), the
    insert effects use the slots from 1 on.

    The hardware input index (kPropFWSynchIn) is the channel of every channel parameter; the inputs pair into stereo
    by that index with its lowest bit flipped, and the even member carries the pair's settings. Everything that
    depends on the mixer type is meaningful once the input has been added to its mixer. Message thread only.
*/
class CMxInput : public CMxBase, public CMxPluginHelper
{
public:
    /** The class version written to sessions. */
    static constexpr int kClassVersion = 3;

    /** The number of meters: main, aux 1 and 2, cue 1 to 4, each left and right. */
    static constexpr int kNumMeters = 14;

    /** A direct output held by no slot. */
    static constexpr int kNoDirectOutputSlot = 255;

    /** Results of the input beyond the model's codes. */
    enum Result
    {
        kMxErrBusCall = -10,     ///< the driver refused a mixer-bus call
        kMxErrChannelCall = -11, ///< the driver refused a channel or device parameter of the input
        kMxErrRefused = -12      ///< a value the input refuses (a destination, a delay-compensation group, declined
                                 ///< phantom power, no free direct-output slot)
    };

    /** The kinds of channel plug-in in slot 0. */
    enum ChannelPluginKind
    {
        kLinePlugin = 0,         ///< the stock line plug-in (inputs without a preamp)
        kMicPlugin = 1,          ///< the stock mic-preamp plug-in
        kCustomPreampPlugin = 2, ///< the user's powered custom preamp
        kNoChannelPlugin = 3     ///< none installed (after construction and after ClearPlugins)
    };

    CMxInput();

    /** Deletes the meters that never became children and a custom preamp the chain does not hold. */
    ~CMxInput() override;

    //==============================================================================
    /** The owning mixer, or null. */
    CMxMixer* GetMixer();

    /** The owning mixer's kPropMixerTypeId; -1 without a mixer. */
    int GetMixerTypeId();

    /** True while the owning mixer's unit is online. */
    bool IsOnline();

    /** True for an input with a mic preamp: I/O type mic, or one of the first analog inputs of mixer types 0 and 2
        (whose preamps switch between mic and line). False without a mixer. */
    bool HasPreamp();

    /** HasPreamp for an input of a mixer of this type (-1: no mixer), for a caller that knows it already. */
    bool HasPreamp (int mixerTypeId) const noexcept;

    /** kPropFWSynchIn: the unit's hardware input that feeds this input. */
    int32_t GetHardwareInput() const noexcept { return hardwareInput; }

    /** kPropStereo: whether the input is linked with its partner. */
    bool IsStereo() const noexcept { return stereo != 0; }

    /** True for an input with a Hi-Z jack (the first inputs of mixer types 0 and 2). False without a mixer. */
    bool HasHiZ();

    /** True when the input has a preamp and a custom preamp that is powered. */
    bool IsCustomPreampActive();

    /** The pad switch: 0 none, 1 line pad, 2 mic preamp pad. */
    int GetPadKind();

    /** The stereo partner: the input with the lowest child index whose hardware index is this one's with the lowest
        bit flipped; null for none. isRight is set for the odd (right) member. */
    CMxInput* FindStereoPartner (bool& isRight);

    /** The number of steps of the preamp gain knob: 54 on mixer type 2, else 48; 0 without a mixer. */
    int GetGainSteps();

    /** The preamp gain knob: a gain in dB as (step, position). */
    std::pair<int, float> GainToPosition (float gain);

    /** The preamp gain knob: a position as (step, gain in dB). */
    std::pair<int, float> PositionToGain (float position);

    /** A fader level in dB as a position, over the mixer type's fader taper. */
    float FaderLevelToPosition (float level);

    /** A fader position as a level in dB, over the mixer type's fader taper. */
    float PositionToFaderLevel (float position);

    /** The digital gain of an input without a preamp (a line or MADI input) as a position, over a taper that
        reaches +12 dB on every mixer type, so that the gains above 0 dB the input applies each have a place. */
    float TrimToPosition (float gain);

    /** A position as the digital gain of an input without a preamp, over the same taper. */
    float PositionToTrim (float position);

    /** A knob step reported by the unit as a position: step / GetGainSteps (0 without steps). */
    float GainStepToPosition (int step);

    /** The meter at an index of the meter table (0 "Main A" to 13 "Cue 4B"). */
    CMxMeter* GetMeter (int index) const;

    /** What one poll feeds the meters of every input of a mixer with: the tick (time, hold times, decay) and the
        mixer's metering switches (kPropPostFaderMetering, kPropAux1SendPostFader, kPropAux2SendPostFader). */
    struct MeterFeed
    {
        CMxMeter::Tick tick;
        bool postFader = false;
        std::array<bool, 2> auxPostFader {};

        /** The feed of a poll of the mixer: its switches read once for all its inputs. */
        static MeterFeed Of (CMxMixer& mixer, const CMxMeter::Tick& tick);
    };

    /** Feeds the meters of a mono input from the unit's raw linear level, with the switches of its mixer; nothing
        without a mixer. */
    void UpdateMetersMono (uint32_t now, float rawLevel, int32_t peakHoldMs, int32_t clipHoldMs);

    /** The same with the switches the mixer read for this poll. */
    void UpdateMetersMono (const MeterFeed& feed, float rawLevel);

    /** Feeds the meters of a stereo input from the unit's raw linear levels of its two channels, with the switches
        of its mixer; nothing without a mixer. */
    void UpdateMetersStereo (uint32_t now, float rawLeft, float rawRight, int32_t peakHoldMs, int32_t clipHoldMs);

    /** The same with the switches the mixer read for this poll. */
    void UpdateMetersStereo (const MeterFeed& feed, float rawLeft, float rawRight);

    /** To be called before feeding this input's meters other than through UpdateMetersMono and
        UpdateMetersStereo: the input no longer takes any of them to rest at the floor. */
    void ForgetRestingMeters() noexcept { restingMeters = 0; }

    /** The latency in samples of the input's inserts, plus the custom preamp's while it is powered. */
    int GetInsertLatency();

    //==============================================================================
    /** Describes kPropPreset: {"plugin": "Channel Strip", "type": "string", "values": [{"value", "type"}...]}
        listing the channel-strip preset folders ("folder") and ".vexachannel" files ("file") by their path in the
        channel-strip presets folder, without the extension, sorted by path. */
    int DescribeChannelStrips (char** description);

    /** Loads the channel-strip preset of a name ("[folder/]preset") into the input's insert slots; the input's
        other settings stay as they were. An empty name loads nothing (kMxUnchanged); a name that is no plain
        relative path, and a preset that is missing or no channel strip, are refused with their reason reported.
        loaded hears the result exactly once: at once, or, for a preset a newer version saved, once the user has
        answered the question (CMxBase::LoadFromXml). */
    void LoadChannelStrip (const juce::String& presetName, std::function<void (int result)> loaded);

    //==============================================================================
    /** Sends one bus's left and right gains for the input's channel (or the next channel with secondChannel),
        following mute and solo: the main mix and post-fader aux sends fall silent while muted and carry a negative
        sign while another channel is soloed. 0, or kMxErrBusCall when the driver refuses. */
    int SendBusGains (int bus, std::pair<float, float> pan, bool secondChannel, float gain);

    /** Follows the solo state of all channels: solo-muted while soloActive unless soloed itself; resends the
        main mix and post-fader aux sends while online. Answers the first refused bus call's result, else 0. */
    int SetSoloMuted (bool soloActive);

    /** Tells the unit the input has no direct output and gives up the slot (the mixer frees its slots itself). */
    void ClearDirectOutput();

    //==============================================================================
    /** Chooses the channel plug-in for the input (ignoring a custom preamp when asked) and installs it in slot 0. */
    void UpdateChannelPlugin (bool ignoreCustom);

    /** Removes the inserts' plug-ins and, when asked, the channel plug-in and the custom preamp. */
    void ClearPlugins (bool removeChannelPlugin);

    /** When the channel's plug-ins exceed the delay compensation, tells the user and answers true. */
    bool CheckDelayCompExceeded();

    /** Carries out a power change the custom preamp asked for (20 ms tick). */
    void ApplyPendingPreampPower();

    /** Restores the stock preamp's gain after the custom preamp went away (20 ms tick). */
    void ApplyPendingGainRestore();

    //==============================================================================
    /** Repeats an edit on the other inputs of the mixer (of every mixer under mix merge) that pass the filter: the
        value, or in relative mode (flag 4, float properties) each input's own value plus the change. The repeats
        keep only the set-to-default flag, so they do not repeat again. */
    void ApplyToAllInputs (int propertyId, const void* value, uint32_t flags,
                           const std::function<bool (CMxInput&)>& filter, float change);

    //==============================================================================
    /** The owning mixer's hardware id while its unit is online, else 0; the chain tells its plug-ins. */
    uint64_t GetOnlineDeviceHwID() override;

    /** Makes the meters children (four renamed ones on a 64-channel MADI unit, whose inputs start outside any
        delay-compensation group). */
    void OnAdded() override;

    /** Sends every setting of the input to its unit, in the order the unit needs them. */
    void ApplyAllToHardware() override;

    /** For kPropStereo: the pans, mix, gain, impedance, pad, isolate and routing of both members of the pair,
        which linking and unlinking set, the left member's first; then the right member's inserts and custom
        preamp, which linking clears. */
    void GetPropertiesSetWith (int propertyId, std::vector<std::pair<CMxBase*, int>>& properties) override;

    /** The base ids plus stereo, preset, gain, fader, delay-compensation group, latency and isolate. */
    void GetExportedProperties (std::set<int>& propertyIds) override;

    /** Tells the listeners of kPropGain the gain the input holds, which the stock preamp's 10 dB floor may have
        raised above the value set; every other property as given. */
    void NotifyPropertyChange (int propertyId, const void* value) override;

protected:
    int GetProperty (int propertyId, void* value) override;
    int GetPropertyDefault (int propertyId, void* value) override;
    int SetProperty (int propertyId, const void* value, uint32_t flags) override;
    int DescribeProperty (int propertyId, char** description) override;
    int ApplyToHardware (int propertyId) override;
    /** A level and its fader position; the gain, its knob and the preamp's display while they move together. */
    int GetPropertiesKeptInStep (int propertyId, std::array<int, 2>& ids) override;
    /** Puts a float field back as it was, without moving the other half of its pair; any other value through
        the base. */
    void TakeBackValue (int propertyId, const void* value) override;
    void Update (int timerId) override;
    int WriteXmlProperties (juce::XmlElement& element) override;
    int ReadXmlProperties (const juce::XmlElement& element) override;
    int UpgradeXml (juce::XmlElement& element) override;
    bool AcceptXmlProperty (int propertyId, const juce::String& text) override;
    bool IsPersistentProperty (int propertyId) override;

private:
    // A left/right gain pair of a pan.
    using PanPair = std::pair<float, float>;

    // One property watch a custom preamp registered through its host interface: the plug-in's own callback,
    // called through the input's.
    struct PreampWatch
    {
        CMxInput* input;
        int propertyId;
        PreampHostInterface::PropertyCallback callback;
        void* userData;
        CMxCallbackHandle handle = nullptr;
    };

    // Property storage
    float* FindFloatField (int propertyId);
    int32_t* FindIntField (int propertyId);
    int ReadMeterProperty (int propertyId, void* value);
    bool IsMeterProperty (int propertyId) const;
    bool ServesProperty (int propertyId);

    // SetProperty and ApplyToHardware hand a property to each of their steps in turn; a step answers kNotHandled
    // for the properties that are not its own.
    static constexpr int kNotHandled = 1;

    // Edits
    struct Edit
    {
        int propertyId;
        const void* value;
        uint32_t flags;
        float change; // a float edit's change of this input's value, which relative repeats carry
    };

    int SetInputStageProperty (const Edit& edit);
    int SetMixProperty (const Edit& edit);
    int SetChannelProperty (const Edit& edit);
    void StoreField (const Edit& edit);
    void RepeatEdit (const Edit& edit, const std::function<bool (CMxInput&)>& filter);
    int StoreLevel (int propertyId, float level);
    int StorePosition (int propertyId, float position);
    /** Stores the other half of a level and its fader position (or of the gain and its knob) and reports it
        (StoreInStep, ReportStoredProperty). */
    void KeepInStep (int propertyId, float value);
    /** True while the gain and its knob position move together: the stock preamp, or a line or MADI input's
        digital gain. */
    bool GainMovesWithKnob();
    int StoreGain (float gain);
    int StoreGainPosition (float position);
    int SetStereo (bool linked);
    void ClearPartnerPlugins (CMxInput& partner);
    void ResetSendPans();
    void LinkPartner (CMxInput& partner);
    void UnlinkPartner (CMxInput& partner);
    void CopyCustomPreampTo (CMxInput& partner);
    void CopyInsertsTo (CMxInput& partner);
    int SetOutputDestination (int32_t destination, uint32_t flags);
    void RecomputeSendGains();
    float GetSendLevelWithFader (int auxIndex);
    float GetSendLevelWithFader (int auxIndex, bool postFader) const noexcept;
    bool IsAuxPostFader (int auxIndex);
    std::optional<MeterFeed> GetMeterFeed (uint32_t now, int32_t peakHoldMs, int32_t clipHoldMs);
    void ClearMeters (int propertyId);

    // Hardware
    int32_t SendChannelParam (uint32_t channel, uint32_t parameter, uint32_t value);
    /** Sends a channel parameter to the input's channel and, as the left member of a stereo pair, to the right
        one's; answers the first refusal, else 0. */
    int32_t SendToChannels (uint32_t parameter, uint32_t value);
    /** Sends the stereo switch of the input's pair of preamp channels; answers the driver's result. */
    int32_t SendStereoLink (bool linked);
    int SendMainMix();
    int SendPostFaderAuxSends();
    int SendBus (int bus);
    int ApplyPhantomPower();
    int ApplyDirectOutput();
    int ApplyPreampGain (int propertyId);
    void ApplyWhileOffline (CMxMixer& mixer, int propertyId);
    int ApplyInputStage (CMxMixer& mixer, int propertyId);
    int ApplyMixToUnit (CMxMixer& mixer, int propertyId);
    void ApplyPreampControls (int propertyId);
    void AskToEnablePhantomPowerAfterReload();
    int64_t GetUnitHardwareId();

    // Channel plug-in and custom preamp
    int SetCustomPreamp (juce::AudioPluginInstance* plugin);
    int SetCustomPreampPower (bool on);
    void NotifyCustomPreampState();
    PluginInstancePtr TakeCustomPreamp (juce::AudioPluginInstance* plugin);
    static void Wait (int milliseconds);
    /** Gives the input periodic work while a custom preamp's power or a gain waits for the next tick. */
    void FollowPendingWork() noexcept;

    static int32_t PreampSet (void* context, int32_t propertyId, void* value);
    static int32_t PreampGet (void* context, int32_t propertyId, void* value);
    static int32_t PreampAdd (void* context, int32_t propertyId, PreampHostInterface::PropertyCallback callback,
                              void* userData, void** handle);
    static int32_t PreampRemove (void* context, int32_t propertyId, void* handle);
    static int PreampWatchCallback (int propertyId, const void* value, void* userData, DMixer::CMxObject* object);

    // Settings (levels in dB, positions 0..1)
    int32_t ioType = kNoIOType;
    int32_t stereo = 0;
    int32_t phaseInvert = 0;
    int32_t mute = 0;
    float aux1SendLevel = -144.0f, aux1SendPosition = 0.0f;
    float aux2SendLevel = -144.0f, aux2SendPosition = 0.0f;
    float aux1Pan = 0.0f, aux2Pan = 0.0f;
    std::array<float, 4> hpSendLevels { -144.0f, -144.0f, -144.0f, -144.0f };
    std::array<float, 4> hpSendPositions {};
    std::array<float, 4> hpPans {};
    std::array<int32_t, 4> hpBypass {};
    float mainPan = 0.0f, mainPan2 = 0.0f;
    float faderLevel = 0.0f, faderPosition = 1.0f;
    int32_t solo = 0;
    int32_t aux1Bypass = 0, aux2Bypass = 0;
    int32_t hardwareInput = 32;
    int32_t outputDestination = -1;
    int32_t directOutputMonitorMix = 1;
    float gain = 0.0f, gainPosition = 0.0f;
    float rememberedPreampGain = 10.0f;
    int32_t phantomPower = 0;
    int32_t impedance = 4;
    int32_t hiZImpedance = 10000;
    int32_t hiZ = 0;
    int32_t lowCut = 0;
    int32_t limiter = 0;
    int32_t selectedOnFrontPanel = 0;
    int32_t srcActive = 0;

    // Channel plug-in in slot 0 and the custom preamp
    juce::AudioPluginInstance* channelPlugin = nullptr;
    juce::String channelPluginName;
    int32_t channelPluginExists = 0, channelPluginPower = 0;
    juce::AudioPluginInstance* customPreamp = nullptr;
    PluginInstancePtr ownedCustomPreamp; // while the chain does not hold it
    juce::String customPreampName;
    int32_t customPreampPower = 0, customPreampExists = 0;
    std::array<float, 9> preampValues {}; // kPropPreampOutputLevelTapered to kPropPreampCleanOutputLevelDisplay
    int32_t preampKnobSteps = 1;
    int32_t preampSelectedParam = 0;
    bool resetInProgress = false;
    int firstInsertSlot = 1;

    // Values derived for the unit
    PanPair mainPanGains, mainPan2Gains, aux1PanGains, aux2PanGains;
    std::array<PanPair, 4> hpPanGains;
    float faderGain = 1.0f, aux1Gain = 0.0f, aux2Gain = 0.0f;
    std::array<float, 4> hpGains {};
    bool soloMuted = false;
    int channelPluginKind = kNoChannelPlugin;

    std::array<CMxMeter*, kNumMeters> meters {};
    uint32_t restingMeters = 0; // one bit per meter known to rest at the floor (CMxMeter::IsAtRest)

    void FeedMeter (int index, const CMxMeter::Tick& tick, bool clip, float decibels);
    std::array<std::unique_ptr<CMxMeter>, kNumMeters> unattachedMeters; // deleted with the input unless added
    int directOutputSlot = kNoDirectOutputSlot;
    int gainSteps = 0;
    bool pendingPreampPowerSet = false, pendingPreampPower = false;
    juce::String presetName;
    bool pendingGainRestore = false;
    int32_t latency = 0;

    PreampHostInterface preampHost {};
    std::vector<std::unique_ptr<PreampWatch>> preampWatches;

    JUCE_DECLARE_NON_COPYABLE (CMxInput)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Whether another channel's solo mutes this one. */
    bool IsSoloMuted() const noexcept { return soloMuted; }
    /** The direct-output slot the input holds; kNoDirectOutputSlot for none. */
    int GetDirectOutputSlot() const noexcept { return directOutputSlot; }
    /** The kind of channel plug-in in slot 0. */
    int GetChannelPluginKind() const noexcept { return channelPluginKind; }
    /** The custom preamp assigned to the input, or null. */
    juce::AudioPluginInstance* GetCustomPreamp() const noexcept { return customPreamp; }
};
