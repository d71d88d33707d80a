#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/binding/VisibleMeterFeed.h"
#include "ui/widgets/VexaAudioMeterAnalogComp.h"
#include "ui/widgets/VexaDigitalMeterSmall.h"

/** The needle meters of the monitor output with their peak read-outs and two small segment meters, which are
    hidden unless the setting "EnableDigitalMasterMeters" is on (they follow the levels either way). Bound to the
    monitor output. */
class KorvalaMasterMeters : public MixerBlockComponent
{
public:
    explicit KorvalaMasterMeters (DMixer::CMxObject* monitorOutput);
    ~KorvalaMasterMeters() override;

    void attachToMixerObject (DMixer::CMxObject* object) override;
    void detachFromMixerObject() override;
    void resized() override;

    /** Reads the output's meters into the meters that are visible, and a changed peak into its read-out when that
        shows; the feed runs it after each mixer tick while the block shows. */
    void refreshMeters();

    VexaAudioMeterAnalogComp leftNeedle { "Left Meter", -60.0f, 0.0f };
    VexaAudioMeterAnalogComp rightNeedle { "Right Meter", -60.0f, 0.0f };
    juce::Label leftReadout { "meter label L" };
    juce::Label rightReadout { "meter label R" };
    VexaDigitalMeterSmall leftDigital { "Master Digital Meter Left", false, -60.0f, 0.0f };
    VexaDigitalMeterSmall rightDigital { "Master Digital Meter Right", false, -60.0f, 0.0f };

private:
    void refresh();

    float readoutPeaks[2] = {}; // the peaks the read-outs last followed
    VisibleMeterFeed::Registration meterFeed { *this, [this] { refreshMeters(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaMasterMeters)
};
