/*
 * Shows the level, peak and clip state of one output on a left and a right pair of meters, by two
 * paths. refresh() pushes values straight into all four meters when the binding changes, using a
 * resting level when nothing is bound. refreshMeters() is the repeated path: it goes through
 * VisibleMeterFeed and rewrites a read-out only when its peak has moved. Both record the peak in
 * readoutPeaks, which is what the next comparison is made against.
 */
#include "ui/blocks/KorvalaMasterMeters.h"

#include "ui/blocks/MasterSectionSupport.h"

using namespace MasterSectionSupport;

namespace
{
// The two needle meters fill the block side by side; the peak read-outs sit over their top left corners, and the
// small digital meters meet in the middle.
const juce::Rectangle<int> leftReadoutBounds { 14, 2, 31, 15 }, rightReadoutBounds { 166, 2, 31, 15 };
constexpr int digitalMeterWidth = 7, digitalMeterHeight = 54;

// Lies below the -60 that the meters are constructed with as their lower limit.
constexpr float masterMetersUnboundLevel = -77.0f;
} // namespace

KorvalaMasterMeters::KorvalaMasterMeters (DMixer::CMxObject* monitorOutput)
{
    addAndMakeVisible (leftNeedle);
    addAndMakeVisible (rightNeedle);

    for (auto* readout : { &leftReadout, &rightReadout })
    {
        styleReadout (*readout);
        readout->setEditable (false, false, false);
        addAndMakeVisible (*readout);
    }

    // addChildComponent() leaves these two invisible, unlike the needles; only the setting tested
    // below shows them.
    addChildComponent (leftDigital);
    addChildComponent (rightDigital);
    // The needle meters already have a size of their own at this point, and the block takes its
    // size from them.
    setSize (leftNeedle.getWidth() + rightNeedle.getWidth(), leftNeedle.getHeight());

    if (! getSettingsFlag ("EnableFaderMeterLabels"))
    {
        leftReadout.setVisible (false);
        rightReadout.setVisible (false);
    }

    if (getSettingsFlag ("EnableDigitalMasterMeters"))
    {
        leftDigital.setVisible (true);
        rightDigital.setVisible (true);
    }

    attachToMixerObject (monitorOutput);
}

KorvalaMasterMeters::~KorvalaMasterMeters()
{
    detachFromMixerObject();
}

void KorvalaMasterMeters::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);
    leftNeedle.mixerObject = object;
    rightNeedle.mixerObject = object;
    refresh();
}

void KorvalaMasterMeters::detachFromMixerObject()
{
    // The needles hold plain pointers to the object, so these are cleared before the base class
    // lets go of it.
    leftNeedle.mixerObject = nullptr;
    rightNeedle.mixerObject = nullptr;
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
    refresh();
}

void KorvalaMasterMeters::refresh()
{
    VexaAudioMeterCompBase* left[] = { &leftNeedle, &leftDigital };
    VexaAudioMeterCompBase* right[] = { &rightNeedle, &rightDigital };
    const bool bound = getMixerObject() != nullptr;

    for (int side = 0; side < 2; ++side)
    {
        // Side 0 reads the plain property ids and side 1 those ending in 2. The bound test comes
        // first, so an unbound block reads no property and gets the resting level with no clip.
        const auto level =
            bound ? getFloatProperty (side == 0 ? kPropMeterLevel : kPropMeterLevel2) : masterMetersUnboundLevel;
        const auto peak = bound ? getFloatProperty (side == 0 ? kPropMeterPeakLevel : kPropMeterPeakLevel2)
                                : masterMetersUnboundLevel;
        const auto clip = bound && getBoolProperty (side == 0 ? kPropMeterClip : kPropMeterClip2);

        for (auto* meter : side == 0 ? left : right)
        {
            meter->setLevel (level);
            meter->setClip (clip);
            meter->setPeak (peak);
        }

        // An unbound block leaves the read-out text as it was, while its meters drop to the
        // resting level.
        if (bound)
            (side == 0 ? leftReadout : rightReadout).setText (oneDecimal (level), juce::dontSendNotification);

        readoutPeaks[side] = peak;
    }
}

void KorvalaMasterMeters::refreshMeters()
{
    if (getMixerObject() == nullptr)
        return;

    // The casts give both list elements one pointer type, which a braced list in a range-for
    // needs.
    for (auto* meter : { (VexaAudioMeterCompBase*) &leftNeedle, (VexaAudioMeterCompBase*) &leftDigital })
        VisibleMeterFeed::feed (*meter, *this, kPropMeterLevel, kPropMeterPeakLevel, kPropMeterClip);

    for (auto* meter : { (VexaAudioMeterCompBase*) &rightNeedle, (VexaAudioMeterCompBase*) &rightDigital })
        VisibleMeterFeed::feed (*meter, *this, kPropMeterLevel2, kPropMeterPeakLevel2, kPropMeterClip2);

    for (int side = 0; side < 2; ++side)
    {
        auto& readout = side == 0 ? leftReadout : rightReadout;

        // A hidden read-out keeps its stored peak too, so once shown again it catches up at the
        // first differing value.
        if (! readout.isVisible())
            continue;

        // An exact comparison is enough, since its purpose is to skip formatting and repainting
        // for an unchanged reading.
        if (const auto peak = getFloatProperty (side == 0 ? kPropMeterPeakLevel : kPropMeterPeakLevel2);
            peak != readoutPeaks[side])
        {
            readoutPeaks[side] = peak;
            readout.setText (oneDecimal (peak), juce::dontSendNotification);
        }
    }
}

void KorvalaMasterMeters::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Each needle is centred on a quarter line of the block. With needles 100 wide, w is 200 and
    // they start at 50 - 50 = 0 and 150 - 50 = 100, filling the width without a gap.
    leftNeedle.setTopLeftPosition (w / 4 - leftNeedle.getWidth() / 2, h / 2 - leftNeedle.getHeight() / 2);
    rightNeedle.setTopLeftPosition (w - w / 4 - rightNeedle.getWidth() / 2, h / 2 - leftNeedle.getHeight() / 2);
    leftReadout.setBounds (leftReadoutBounds);
    rightReadout.setBounds (rightReadoutBounds);
    leftDigital.setBounds (w / 2 - digitalMeterWidth, h / 2 - leftDigital.getHeight() / 2, digitalMeterWidth,
                           digitalMeterHeight);
    rightDigital.setBounds (w / 2, h / 2 - rightDigital.getHeight() / 2, digitalMeterWidth, digitalMeterHeight);
}
