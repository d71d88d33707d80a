#pragma once

#include "ui/widgets/Filmstrip.h"
#include "ui/widgets/VexaAudioMeterCompBase.h"

/** The needle meter of the master section: 141 x 70, a needle filmstrip of 66 frames (frame 0 the disabled
    look, 1 to 65 the sweep) on the Simple scale, and a round clip light. The peak is not shown. */
class VexaAudioMeterAnalogComp : public VexaAudioMeterCompBase
{
public:
    VexaAudioMeterAnalogComp (const juce::String& name, float minimumDb, float maximumDb);

    /** The needle frame painted now. */
    int getNeedleFrame() const noexcept;

    void paintMeter (juce::Graphics& g) override;

protected:
    /** Repaints only when the needle frame or the clip light changes: most level steps move the needle by less
        than a frame, and the peak is not drawn. */
    void redraw() override;

private:
    static constexpr int lastFrame = 65;

    int shownFrame = -1;
    bool shownClip = false;

    juce::Filmstrip::Ptr needle;
    juce::Image clipOffImage, clipOnImage;
};
