#pragma once

#include "model/CMxBase.h"

class CMxMeter;
class CMxMixer;

/** One hardware output of a unit's monitor mixer (kOutput). Its I/O type decides what it is: a line output with
    a reference-level switch (the pad), a headphone or cue output (I/O type 5) with a mix source, mono fold-down
    and an optional mirror destination, or the monitor output (I/O type 6) whose level, mute and S/PDIF mirroring
    are process-wide engine preferences. Properties an output does not serve in its I/O type answer -1.

    The monitor level reaches the unit in 0.5 dB steps; its 0..1 position follows a 49-step table and is one value
    for the whole process. Where units are merged, only the monitor output of the first unit (or of a lone mixer)
    writes the monitor preferences; a set of the others' changes nothing, and nobody hears of it. Settings reach the unit as device parameters while the owning mixer is online,
    numbered by the output's hardware index (kPropSynchOut). Message thread only.
*/
class CMxOutput : public CMxBase
{
public:
    /** Device parameters of the monitor output. */
    enum Parameter : uint32_t
    {
        kMonitorLevelParameter = 1,
        kMonitorToSPDIFParameter = 30
    };

    /** The number of steps of the monitor-level table. */
    static constexpr int kMonitorLevelSteps = 49;

    /** The monitor levels in dB at the positions i / 48 (i from 0 to 48). */
    static const float MonitorLevelTable[kMonitorLevelSteps];

    /** An output of I/O type 1 without hardware index, both meters added as children; the process-wide monitor
        position is set again from the stored monitor level. */
    CMxOutput();
    ~CMxOutput() override;

    //==============================================================================
    /** Sends every setting to the unit: mix source, monitor level, mono, mute, S/PDIF mirroring, pad and
        destination, in this order. */
    void ApplyAllToHardware() override;

    /** The monitor level in dB at a position: the table step nearest to 48 x position, within 0 to 48. */
    static float PositionToMonitorLevel (float position);

    /** The position of a monitor level: i / 48 for the first step i at or above the level; 1 above every step. */
    static float MonitorLevelToPosition (float levelDb);

    /** Whether the output has a reference-level switch: never on mixer type 3; line outputs; the monitor output on
        mixer types 1 and 2; on mixer type 2 also the outputs at hardware index 4 and 5. */
    bool HasReferenceLevel();

    /** The mixer's first output whose hardware index is this one's with the lowest bit flipped, or null. isRight
        is set when this output is the odd (right) one of the pair. */
    CMxOutput* FindStereoPartner (bool& isRight);

    /** Whether this output writes the process-wide monitor settings: true for a lone mixer, without mix merge, and
        for the mixer of unit order 0 (also without a mixer or root). */
    bool ControlsMonitorSettings();

    /** Sets a property (flags 0) on every cue output (I/O type 5) of every mixer of the root except the source. */
    static void ApplyToAllCueOutputs (CMxOutput* source, int propertyId, const void* value);

    /** Feeds the two meters from the unit's meter word (levels in dB). */
    void UpdateMeters (uint32_t now, bool clipA, bool clipB, int32_t peakHoldMs, int32_t clipHoldMs, float levelADb,
                       float levelBDb);

protected:
    int GetProperty (int propertyId, void* value) override;
    int DescribeProperty (int propertyId, char** description) override;
    int GetPropertyDefault (int propertyId, void* value) override;
    int SetProperty (int propertyId, const void* value, uint32_t flags) override;
    /** The monitor position sends the level it stands for; answers kMxErrValueRejected when the unit refuses the
        value. */
    int ApplyToHardware (int propertyId) override;
    /** The monitor level and its position. */
    int GetPropertiesKeptInStep (int propertyId, std::array<int, 2>& ids) override;
    /** Puts the monitor level or position back as it was, without moving the other half of the pair. */
    void TakeBackValue (int propertyId, const void* value) override;
    int WriteXmlProperties (juce::XmlElement& element) override;
    int UpgradeXml (juce::XmlElement& element) override;
    bool AcceptXmlProperty (int propertyId, const juce::String& text) override;
    bool IsPersistentProperty (int propertyId) override;

private:
    CMxMixer* GetMixer();
    int GetMixerTypeId();
    bool IsCueOrMonitor() const noexcept { return ioType == kHeadphoneIOType || ioType == kMonitorIOType; }
    /** Sends a device parameter to the unit while it is online; answers the driver's result (0 when offline). */
    int32_t SendDeviceParam (uint32_t parameter, uint32_t value);
    int SetPad (bool padOn);
    int SetMixInSource (int32_t source, uint32_t flags);
    int SetOutputDestination (int32_t destination, uint32_t flags);
    int SetMonitorLevel (float levelDb);
    int SetMonitorPosition (float position);
    void ClearMeter (int index, int clearPropertyId);

    int32_t ioType = kLineIOType;
    int32_t stereo = 0;
    int32_t mixInSource = 0;
    int32_t mixToMono = 0;
    int32_t synchOut = -1;
    int32_t synchOut2 = -1;
    int32_t outputDestination = -1;

    JUCE_DECLARE_NON_COPYABLE (CMxOutput)
};
