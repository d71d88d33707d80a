#pragma once

#include "ui/binding/MixerBlockComponent.h"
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
    void propertyChanged (int propertyId, const void* value, CMxBase* source) override;
    void resized() override;

    VexaAudioMeterAnalogComp leftNeedle { "Left Meter", -60.0f, 0.0f };
    VexaAudioMeterAnalogComp rightNeedle { "Right Meter", -60.0f, 0.0f };
    juce::Label leftReadout { "meter label L" };
    juce::Label rightReadout { "meter label R" };
    VexaDigitalMeterSmall leftDigital { "Master Digital Meter Left", false, -60.0f, 0.0f };
    VexaDigitalMeterSmall rightDigital { "Master Digital Meter Right", false, -60.0f, 0.0f };

private:
    void refresh();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaMasterMeters)
};
