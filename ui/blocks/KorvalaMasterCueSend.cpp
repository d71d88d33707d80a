#include "ui/blocks/KorvalaMasterCueSend.h"

#include "model/CMxValueBuffer.h"
#include "ui/blocks/MasterSectionSupport.h"

using namespace MasterSectionSupport;

KorvalaMasterCueSend::KorvalaMasterCueSend (DMixer::CMxObject* auxBus, const juce::String& text, int bypassId,
                                            int levelId)
    : bypassPropertyId (bypassId)
    , levelPropertyId (levelId)
    , mixerType (mixerTypeAbove (auxBus))
{
    const auto auxNumber = auxBus != nullptr ? auxBus->GetIntValue (kPropParentRelativeIndex) + 1 : 1;
    caption.setText ("AUX " + juce::String (auxNumber) + " TO " + text, juce::dontSendNotification);
    styleCaption (caption);
    addAndMakeVisible (caption);

    levelKnob.filmstrip = juce::Filmstrip::fromArtwork ("cue_send_knob.png", 35, 32);
    levelKnob.setRange (0.0, 1.0, 0.0);
    levelKnob.setSliderStyle (juce::Slider::Rotary);
    levelKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 55, 15);
    levelKnob.addListener (this);
    levelKnob.notifyOnMouseDown = true;
    addAndMakeVisible (levelKnob);

    enableButton.setClickingTogglesState (true);
    enableButton.setFilmstrip (juce::Filmstrip::fromArtwork ("enable_button.png", 21, 19));
    enableButton.addListener (this);
    addAndMakeVisible (enableButton);

    if (mixerType == 0 || mixerType == 2)
        setSize (75, 92);
    else if (mixerType == 1)
        setSize (75, 46);

    attachToMixerObject (auxBus);
}

KorvalaMasterCueSend::~KorvalaMasterCueSend()
{
    detachFromMixerObject();
}

void KorvalaMasterCueSend::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);
    addPropertyListener (levelPropertyId);
    addPropertyListener (bypassPropertyId);
    refresh();
}

void KorvalaMasterCueSend::detachFromMixerObject()
{
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
    refresh();
}

void KorvalaMasterCueSend::refresh()
{
    if (getMixerObject() == nullptr)
        return;

    levelKnob.setValue (getFloatProperty (levelPropertyId), juce::dontSendNotification);
    enableButton.setToggleState (! getBoolProperty (bypassPropertyId), juce::dontSendNotification);
}

void KorvalaMasterCueSend::propertyChanged (int propertyId, const void* value, CMxBase*)
{
    if (propertyId == levelPropertyId)
        levelKnob.setValue (CMxValueBuffer::GetFloat (value), juce::dontSendNotification);
    else if (propertyId == bypassPropertyId)
        enableButton.setToggleState (CMxValueBuffer::GetInt (value) != 1, juce::dontSendNotification);
}

void KorvalaMasterCueSend::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &levelKnob)
        setFloatProperty (levelPropertyId, (float) levelKnob.getValue(), true);
}

void KorvalaMasterCueSend::buttonClicked (juce::Button* button)
{
    if (button == &enableButton)
        setBoolProperty (bypassPropertyId, ! enableButton.getToggleState(), true);
}

void KorvalaMasterCueSend::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    caption.setBounds (1, 0, w - 2, 16);

    if (mixerType == 0 || mixerType == 2)
    {
        levelKnob.setBounds (w / 2 - 28, h / 2 - 16, 37, 32);
        enableButton.setBounds (w / 2 + 10, h / 2 - 10, 21, 19);
    }
    else if (mixerType == 1)
    {
        levelKnob.setBounds (w / 2 - 28, h - 32, 37, 32);
        enableButton.setBounds (w / 2 + 10, h - 26, 21, 19);
    }
}
