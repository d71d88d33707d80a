#include "ui/blocks/KorvalaMasterMeters.h"

#include "model/CMxValueBuffer.h"
#include "ui/blocks/MasterSectionSupport.h"

using namespace MasterSectionSupport;

namespace
{
// The two needle meters fill the block side by side; the peak read-outs sit over their top left corners, and the
// small digital meters meet in the middle.
const juce::Rectangle<int> leftReadoutBounds { 14, 2, 31, 15 }, rightReadoutBounds { 166, 2, 31, 15 };
constexpr int digitalMeterWidth = 7, digitalMeterHeight = 54;

constexpr float kUnboundLevel = -77.0f;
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

    addChildComponent (leftDigital);
    addChildComponent (rightDigital);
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

    for (const auto id : { kPropMeterLevel, kPropMeterLevel2, kPropMeterClip, kPropMeterClip2, kPropMeterPeakLevel,
                           kPropMeterPeakLevel2 })
        addPropertyListener (id);

    leftNeedle.mixerObject = object;
    rightNeedle.mixerObject = object;
    refresh();
}

void KorvalaMasterMeters::detachFromMixerObject()
{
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
        const auto level = bound ? getFloatProperty (side == 0 ? kPropMeterLevel : kPropMeterLevel2) : kUnboundLevel;
        const auto peak =
            bound ? getFloatProperty (side == 0 ? kPropMeterPeakLevel : kPropMeterPeakLevel2) : kUnboundLevel;
        const auto clip = bound && getBoolProperty (side == 0 ? kPropMeterClip : kPropMeterClip2);

        for (auto* meter : side == 0 ? left : right)
        {
            meter->setLevel (level);
            meter->setClip (clip);
            meter->setPeak (peak);
        }

        if (bound)
            (side == 0 ? leftReadout : rightReadout).setText (oneDecimal (level), juce::dontSendNotification);
    }
}

void KorvalaMasterMeters::propertyChanged (int propertyId, const void* value, CMxBase*)
{
    const auto number = CMxValueBuffer::GetFloat (value);
    const auto clip = CMxValueBuffer::GetInt (value) == 1;

    switch (propertyId)
    {
        case kPropMeterLevel:
            leftNeedle.setLevel (number);
            leftDigital.setLevel (number);
            break;
        case kPropMeterLevel2:
            rightNeedle.setLevel (number);
            rightDigital.setLevel (number);
            break;
        case kPropMeterPeakLevel:
            leftNeedle.setPeak (number);
            leftReadout.setText (oneDecimal (number), juce::dontSendNotification);
            leftDigital.setPeak (number);
            break;
        case kPropMeterPeakLevel2:
            rightNeedle.setPeak (number);
            rightReadout.setText (oneDecimal (number), juce::dontSendNotification);
            rightDigital.setPeak (number);
            break;
        case kPropMeterClip:
            leftNeedle.setClip (clip);
            leftDigital.setClip (clip);
            break;
        case kPropMeterClip2:
            rightNeedle.setClip (clip);
            rightDigital.setClip (clip);
            break;
        default: break;
    }
}

void KorvalaMasterMeters::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    leftNeedle.setTopLeftPosition (w / 4 - leftNeedle.getWidth() / 2, h / 2 - leftNeedle.getHeight() / 2);
    rightNeedle.setTopLeftPosition (w - w / 4 - rightNeedle.getWidth() / 2, h / 2 - leftNeedle.getHeight() / 2);
    leftReadout.setBounds (leftReadoutBounds);
    rightReadout.setBounds (rightReadoutBounds);
    leftDigital.setBounds (w / 2 - digitalMeterWidth, h / 2 - leftDigital.getHeight() / 2, digitalMeterWidth,
                           digitalMeterHeight);
    rightDigital.setBounds (w / 2, h / 2 - rightDigital.getHeight() / 2, digitalMeterWidth, digitalMeterHeight);
}
