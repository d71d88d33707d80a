#pragma once

#include "mixer/plugins/CMxPluginHelper.h"
#include "model/CMxBase.h"

class CMxMeter;
class CMxMixer;

/** One aux bus of a unit's monitor mixer (kAuxBus; the bus at relative index 0 is aux 1, any other aux 2): a
    fader, mute, mono fold-down, four headphone sends with bypass, an output destination (mixer type 0 only), the
    input level of its insert chain, two meters ("Main A" and "Main B") and an insert chain whose slot 0 holds the
    bus's hidden channel plug-in.

    Levels are in dB; each level has a 0..1 position over the default fader taper, and setting either sets the
    other. The bus's settings reach the unit as device parameters (gains as 16-bit linear integers) while the
    owning mixer is online; the effect input level is a channel parameter on the bus's DSP channel.

    The owning mixer drives the chain through the CMxPluginHelper base: Stop and Rebuild to suspend and resume it,
    SetMarkFirstEnabled (false), SetSampleRate, SetTempo with SendTempo, and ClearPlugins below. Message thread
    only.
*/
class CMxAuxBus : public CMxBase, public CMxPluginHelper
{
public:
    /** Device parameters of the bus at relative index 0; the other bus uses the second set. */
    enum Parameter : uint32_t
    {
        kDestinationParameter = 9,
        kMuteMonoParameter = 10,
        kFaderParameter = 11,
        kHP1SendParameter = 12,
        kHP2SendParameter = 13,
        kHP3SendParameter = 38,
        kHP4SendParameter = 39
    };

    /** The second bus's device parameters. */
    enum SecondBusParameter : uint32_t
    {
        kDestinationParameter2 = 14,
        kMuteMonoParameter2 = 15,
        kFaderParameter2 = 16,
        kHP1SendParameter2 = 17,
        kHP2SendParameter2 = 18,
        kHP3SendParameter2 = 40,
        kHP4SendParameter2 = 41
    };

    /** The channel parameter that carries the effect input level (a float gain). */
    static constexpr uint32_t kEffectInputChannelParameter = 5;

    /** The class version written to sessions. */
    static constexpr int kClassVersion = 2;

    /** A bus with its fader at 0 dB, sends off, no destination chosen yet (0), DSP channel 32, both meters added
        as children and an empty chain. */
    CMxAuxBus();
    ~CMxAuxBus() override;

    //==============================================================================
    /** Sends every setting to the unit: the headphone sends and bypasses, destination, mono, mute, fader and the
        effect input level, in this order. */
    void ApplyAllToHardware() override;

    /** The unit hardware id of the owning mixer while it is online, else 0. */
    uint64_t GetOnlineDeviceHwID() override;

    //==============================================================================
    /** Drops the plug-ins of the bus: with removeChannelPlugin, the channel plug-in in slot 0 (the next kPropStereo
        set makes a new one); then the plug-in of every insert effect. */
    void ClearPlugins (bool removeChannelPlugin);

    /** Makes the stock channel plug-in and puts it, running, into slot 0; once until ClearPlugins removes it. */
    void CreateChannelPlugin();

    /** Feeds the two meters from the unit's meter word: levels in dB, with the fader level added when the mixer
        meters post-fader. */
    void UpdateMeters (uint32_t now, bool clipLeft, bool clipRight, int32_t peakHoldMs, int32_t clipHoldMs,
                       float leftDb, float rightDb, bool postFader);

    /** Repeats an edit of one bus on every other aux bus of its mixer, in child order, with flags 0: in relative
        mode (kRelative and a float property) each bus's own value plus the change, clamped to the property's
        range; otherwise the value. */
    static void ApplyToAllAuxBuses (CMxAuxBus* source, int propertyId, const void* value, uint32_t flags, float change);

protected:
    int GetProperty (int propertyId, void* value) override;
    int DescribeProperty (int propertyId, char** description) override;
    int GetPropertyDefault (int propertyId, void* value) override;
    int SetProperty (int propertyId, const void* value, uint32_t flags) override;
    /** A position (the fader's or a send's) sends the level it stands for; answers kMxErrValueRejected when the
        unit refuses the value. */
    int ApplyToHardware (int propertyId) override;
    /** A level and its position, the fader's or a send's. */
    int GetPropertiesKeptInStep (int propertyId, std::array<int, 2>& ids) override;
    /** Puts a level or position back as it was, without moving the other half of its pair. */
    void TakeBackValue (int propertyId, const void* value) override;
    int WriteXmlProperties (juce::XmlElement& element) override;
    int UpgradeXml (juce::XmlElement& element) override;

private:
    // One headphone send: level, position and bypass, with their property ids.
    struct Send
    {
        int levelId, positionId, bypassId;
        float level = -144.0f;
        float position = 0.0f;
        int32_t bypass = 0;
    };

    CMxMixer* GetMixer();
    int GetMixerTypeId();
    bool IsFirstBus() const noexcept { return GetRelativeIndex() == 0; }
    Send* FindSend (int propertyId);
    /** Sends the parameter of this bus to the unit; answers the driver's result (0 when offline). */
    int32_t SendDeviceParam (uint32_t firstBusParameter, uint32_t secondBusParameter, uint32_t value);
    /** The level or position field of a fader or send property, or null. */
    float* FindLevelField (int propertyId);
    int SetOutputDestination (int32_t destination, uint32_t flags);
    void SetStereo (bool isStereo);
    void ClearMeter (int index, int clearPropertyId);

    float effectInputLevel = 0.0f;
    float faderLevel = 0.0f;
    float faderPosition = 1.0f;
    int32_t outputDestination = 0;
    int32_t syncIn = 32;
    int32_t mute = 0;
    int32_t mixToMono = 0;
    int32_t stereo = 0;
    Send sends[4] = { { kPropHP1SendLevel, kPropHP1SendLevelTapered, kPropHP1Bypass },
                      { kPropHP2SendLevel, kPropHP2SendLevelTapered, kPropHP2Bypass },
                      { kPropHP3SendLevel, kPropHP3SendLevelTapered, kPropHP3Bypass },
                      { kPropHP4SendLevel, kPropHP4SendLevelTapered, kPropHP4Bypass } };
    bool channelPluginCreated = false;

    JUCE_DECLARE_NON_COPYABLE (CMxAuxBus)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The channel plug-in in slot 0, or null. */
    juce::AudioPluginInstance* GetChannelPlugin() const { return GetSlotPlugin (0); }
};
