#pragma once

#include "mixer/objects/MixerPollPlan.h"
#include "model/CMxBase.h"
#include "model/GlobalSettings.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

class CMxInput;
class CMxPluginHelper;
class CMxRoot;

/** The object of one interface unit (kMixer), parent of the unit's inputs, aux buses and outputs.

    It holds the unit's identity (hardware id, mixer type, online state, place in a multi-unit setup) and the
    unit-wide switches, sends them to the unit, builds the unit's configuration word, keeps the solo state of its
    inputs, suspends and resumes its channels' plug-in chains and answers the output destinations its channels may
    use. A session may hold mixers whose unit is not connected (offline) and mixers with a session-only hardware
    id (1 to 32766), which sessions record as 0. Message thread only.
*/
class CMxMixer : public CMxBase
{
public:
    /** The device parameters the mixer sends. */
    enum Parameter : uint32_t
    {
        kPostFaderMeteringParameter = 21,
        kOutputsAttenuateParameter = 32,
        kUnitConfigParameter = 33
    };

    CMxMixer();
    ~CMxMixer() override;

    //==============================================================================
    /** Sends the root's settings for this unit, then the mixer's own switches and its unit order. */
    void ApplyAllToHardware() override;

    void GetExportedProperties (std::set<int>& propertyIds) override;

    /** Writes the stored hardware id; answers 0. */
    int GetDeviceHwID (uint64_t* hardwareId) override;

    //==============================================================================
    /** Brings a unit that is online up to date: multi-unit configuration, direct outputs cleared, every setting
        of the mixer and its channels sent. Nothing while offline. */
    void OnUnitOnline();

    /** A newly connected unit is ready: its name is told to the listeners of kPropDeviceName and it is brought up to
        date (OnUnitOnline). Nothing while offline. */
    void OnUnitConnected();

    /** Sends the unit configuration word (device parameter 33) while online. */
    void ApplyUnitConfig();

    /** Sends the configuration of a multi-unit setup (merged units, or 64-channel MADI units) and makes the unit
        of order 0 the clock master. */
    void ApplyMultiUnitConfig();

    /** The cascade code of a unit at a position among a number of units (two to four); 0 otherwise and for
        mixer types other than 0, 1 and 3. */
    int32_t GetCascadeCode (int mixerCount, int position);

    /** The hardware ids that make up this mixer's set of units. */
    GlobalSettings::UnitSet GetUnitIds();

    /** The place of this mixer among the root's 64-channel mixers, which pick their units by it. */
    int GetIndexAmongMadiMixers();

    /** The unit's place in the unit order of its set (the value cached for an update pass while one is open). */
    int32_t GetMultiUnitOrder();

    /** Moves the unit to a place in the unit order and sends the new configuration. Needs the engine
        preferences. */
    void SetMultiUnitOrder (int32_t position);

    /** The unit order plus the engine preferences' first MADI channel block. */
    int32_t GetMADIBlockPosition();

    /** Caches the unit order for an update pass. */
    void CacheMultiUnitOrder() { cachedMultiUnitOrder = GetMultiUnitOrder(); }

    /** Brings everything that holds the unit order to the order as it now stands: the update pass under way, the
        listeners (kPropMultiUnitOrder announced when it changed since the last announcement) and the unit (the
        configuration word sent when it differs from the one the unit last got). */
    void FollowMultiUnitOrder();

    //==============================================================================
    /** Stops every input's and aux bus's plug-in chain (the instances stay). */
    virtual void SuspendPlugins();

    /** Rebuilds every input's and aux bus's plug-in chain, then asks the root for a delay-compensation check and
        a latency pass. */
    virtual void ResumePlugins();

    /** Removes the channels' insert plug-ins (and with channelPlugin also their channel plug-ins). */
    virtual void ClearPlugins (bool channelPlugin);

    /** Hands a tempo to every channel's plug-in chain. */
    virtual void SetTempo (float tempo);

    /** Hands a sample rate to every channel's plug-in chain. */
    virtual void SetChannelSampleRate (int32_t rate);

    /** Asks the inputs in turn whether their delay compensation is exceeded; stops at the first that is. */
    virtual bool CheckDelayCompExceeded();

    //==============================================================================
    /** Follows a changed solo of one input: solo-muting of every input when solo switched on or off across the
        system, else of that input only; then the mixer's solo count. */
    void UpdateSoloState (CMxBase* input);

    /** With true remembers and clears every soloed input; with false solos the remembered inputs again. */
    void ClearOrRestoreSolos (bool anySoloed);

    //==============================================================================
    /** Whether a destination code exists for this mixer's channels at the current rate and mix merge. */
    bool IsDestinationAvailable (int code, bool stereo);

    /** Whether no other channel uses a destination code (the limit allows at most 8 routed inputs). */
    bool IsDestinationFree (int code, int currentCode, bool stereo, bool limit);

    /** The JSON description of the destinations a channel may pick: {"type": "int", "values": [{"Value",
        "Name", "Enabled"}...]}, allocated with malloc. Answers 0. */
    int DescribeOutputDestinations (char** description, int currentCode, bool stereo, bool limit);

    /** DescribeOutputDestinations of a channel's mixer; kMxErrNotFound without a mixer or a description. */
    static int DescribeOutputDestinationsOf (CMxMixer* mixer, char** description, int currentCode, bool stereo,
                                             bool limit);

    /** Takes the first free of the 8 direct-output slots; 255 when all are taken. */
    int AllocDirectOutputSlot();

    /** Frees a direct-output slot (0 to 7; other indexes are ignored). */
    void FreeDirectOutputSlot (int index);

    /** The number of direct-output slots no input holds. */
    int CountFreeDirectOutputSlots() const noexcept;

    //==============================================================================
    /** Feeds the meters of the unit's inputs, aux buses and monitor output from a status block read from the
        online unit, then takes the unit's temperature from it. */
    void UpdateMeters (const uint32_t* statusBlock);

    /** The two levels in dB of a meter word of a 64-channel MADI unit: the upper and the lower 16 bits at full
        scale 65535, each -144 dB at 0.0001 or less. */
    static std::pair<float, float> MeterWordToDb (uint32_t word);

    /** The hardware id (kPropDeviceHwID) of a mixer object. */
    static uint64_t HardwareIdOf (CMxBase* mixer) { return (uint64_t) mixer->GetInt64Value (kPropDeviceHwID); }

protected:
    int GetProperty (int propertyId, void* value) override;
    int GetPropertyDefault (int propertyId, void* value) override;
    int SetProperty (int propertyId, const void* value, uint32_t flags) override;
    int ApplyToHardware (int propertyId) override;
    /** The 20 ms poll of the unit's front panel and meters while the mixer runs; nothing on the one-second tick. */
    void Update (int timerId) override;
    int WriteXmlProperties (juce::XmlElement& element) override;
    int ReadXmlProperties (const juce::XmlElement& element) override;
    int UpgradeXml (juce::XmlElement& element) override;
    bool AcceptXmlProperty (int propertyId, const juce::String& text) override;
    /** The TOSLINK type, which sessions keep, besides the table's persistent rows. */
    bool IsPersistentProperty (int propertyId) override;

private:
    CMxRoot* GetRoot();
    /** The mixer of unit order 0 when this one follows it in a multi-unit setup; null for the first unit. */
    CMxMixer* FindLeadingMixer();
    bool IsOnline() const noexcept { return online == 1; }
    int32_t SendDeviceParam (uint32_t parameter, uint32_t value);
    int SetHardwareId (uint64_t hardwareId);
    void SetOnline (bool isOnline);
    bool ReadAuxSendPostFader (int propertyId);
    void ApplyASIOSendPreInsert();
    void ResendAuxSends (int levelPropertyId);
    CMxBase* FindFirstOutputOfType (int ioType, bool fromHighest);
    CMxInput* GetInput (int index);
    std::vector<CMxPluginHelper*> GetChannelChains();
    const std::vector<CMxInput*>& GetFrontPanelChannels();
    void PollOnlineUnit (CMxRoot& root);
    int32_t WorkOutMultiUnitOrder();
    bool IsKnownUnitOrderCurrent();
    void RememberUnitOrder (int32_t order);
    uint32_t GetUnitConfigWord (CMxRoot& root);
    void PollOfflineUnit (CMxRoot& root);
    void PollFrontPanelSwitches (const std::vector<CMxInput*>& channels, uint32_t word);
    void PollMonitorOutput (uint32_t word);
    void PollPreampGains (const std::vector<CMxInput*>& channels, uint32_t word);
    void PollCustomPreampSteps (const std::vector<CMxInput*>& channels, const uint32_t* statusBlock);

    // The kInput children as inputs, by index: each poll asks for every one. An entry is good while the same
    // object (same address and id; ids are never reused) sits at its index.
    struct KnownInput
    {
        CMxBase* object = nullptr;
        uint32_t objectId = 0;
        CMxInput* input = nullptr;
    };

    std::vector<KnownInput> knownInputs;

    // The unit order as last worked out, with what it was worked out from: the mixers under the parent (address
    // and id), the count of mixer id and type changes and the count of the user's order changes.
    struct KnownUnitOrder
    {
        bool valid = false;
        CMxBase* parent = nullptr;
        std::vector<std::pair<CMxBase*, uint32_t>> mixers;
        uint32_t identityChanges = 0;
        uint32_t settingsChanges = 0;
        int32_t order = 0;
    };

    KnownUnitOrder knownUnitOrder;
    MixerPollPlan pollPlan;
    std::vector<CMxInput*> frontPanelChannels; // the poll's, kept to spare an allocation per poll
    std::vector<CMxBase*> rememberedSolos;
    uint64_t hardwareId = 0;
    int32_t soloCount = 0;
    std::array<uint32_t, 32> status {}; // the unit's status block as the poll last took it over
    int32_t postFaderMetering = 0;
    int32_t asioSendPreInsert = 1;
    int32_t firstPoll = 1;
    int32_t online = 0;
    int32_t aux1SendPostFader = 1;
    int32_t aux2SendPostFader = 1;
    int32_t outputsAttenuate = 0;
    float temperature = 30.0f;
    int32_t cachedMultiUnitOrder = 0;
    std::optional<int32_t> announcedMultiUnitOrder;
    std::optional<uint32_t> sentUnitConfigWord; // while online
    int32_t mixerTypeId = -1;
    int32_t toslinkType = 2;
    int32_t directOutputSlots[8] = {};
};

/** The scope of one update pass: while the outermost one is open every mixer answers the unit order it had when
    the pass began. Scopes nest. */
class StMultiUnitOrder
{
public:
    /** Opens the pass, caching every mixer's unit order, unless one is open already. */
    StMultiUnitOrder();

    /** Restores the pass state the scope began with. */
    ~StMultiUnitOrder();

    /** True while a pass is open. */
    static bool IsPassOpen() noexcept;

private:
    bool wasOpen;

    JUCE_DECLARE_NON_COPYABLE (StMultiUnitOrder)
};
