/*
 * Ties a knob and a toggle button to two properties of one aux bus, in both directions. User
 * changes leave through sliderValueChanged() and buttonClicked(), while changes made elsewhere
 * arrive in propertyChanged(), which updates the controls without notification so that they are
 * not written back. Attaching registers for both properties and then reads them once through
 * refresh(). The button shows the opposite of the bypass property, so reading and writing both
 * negate it. The mixer type is looked up once, at construction, and picks both the block size and
 * the layout.
 */
#include "ui/blocks/KorvalaMasterCueSend.h"

#include "ui/blocks/MasterSectionSupport.h"
#include "ui/names/HeadphoneNaming.h"

using namespace MasterSectionSupport;

namespace
{
// A headphone send is a tall block with the knob and the enable button at mid-height, a cue send a short one with
// them along the bottom; the caption spans the top.
constexpr int cueSendBlockWidth = 75, tallBlockHeight = 92, shortBlockHeight = 46;
constexpr int captionInset = 1, cueSendCaptionHeight = 16;
constexpr int knobLeftOfCentre = 28, knobWidth = 37, knobHeight = 32;
constexpr int buttonRightOfCentre = 10, cueSendButtonWidth = 21, cueSendButtonHeight = 19;
constexpr int tallButtonAboveMiddle = 10, shortButtonAboveBottom = 26;
} // namespace

KorvalaMasterCueSend::KorvalaMasterCueSend (DMixer::CMxObject* auxBus, const juce::String& text, int bypassId,
                                            int levelId)
    : bypassPropertyId (bypassId)
    , levelPropertyId (levelId)
    , mixerType (mixerTypeAbove (auxBus))
{
    // The relative index counts from zero, so index 2 is captioned "AUX 3"; a null bus is
    // captioned as 1.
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

    // setSize() runs resized() at once, which reads mixerType and places the controls. If neither
    // test holds, no size is set here and resized() places only the caption.
    if (HeadphoneNaming::usesHeadphoneNames (mixerType))
        setSize (cueSendBlockWidth, tallBlockHeight);
    else if (HeadphoneNaming::usesCueNames (mixerType))
        setSize (cueSendBlockWidth, shortBlockHeight);

    attachToMixerObject (auxBus);
}

KorvalaMasterCueSend::~KorvalaMasterCueSend()
{
    // Detaching happens here while the controls still exist; in the base destructor this override
    // could no longer be reached.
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
    // With no object there is nothing to read, so the controls keep their last state.
    if (getMixerObject() == nullptr)
        return;

    levelKnob.setValue (getFloatProperty (levelPropertyId), juce::dontSendNotification);
    enableButton.setToggleState (! getBoolProperty (bypassPropertyId), juce::dontSendNotification);
}

void KorvalaMasterCueSend::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    if (propertyId == levelPropertyId)
        levelKnob.setValue (value.asFloat(), juce::dontSendNotification);
    else if (propertyId == bypassPropertyId)
        enableButton.setToggleState (! value.asBool(), juce::dontSendNotification);
}

void KorvalaMasterCueSend::sliderValueChanged (juce::Slider* slider)
{
    if (slider == &levelKnob)
        setFloatProperty (levelPropertyId, (float) levelKnob.getValue(), true);
}

void KorvalaMasterCueSend::buttonClicked (juce::Button* button)
{
    // The button has already flipped when this runs, so its state is the new one: switching it on
    // writes bypass = false.
    if (button == &enableButton)
        setBoolProperty (bypassPropertyId, ! enableButton.getToggleState(), true);
}

void KorvalaMasterCueSend::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    caption.setBounds (captionInset, 0, w - 2 * captionInset, cueSendCaptionHeight);

    if (HeadphoneNaming::usesHeadphoneNames (mixerType))
    {
        // At 75 x 92 the knob lands at (9, 30) and the button at (47, 36).
        levelKnob.setBounds (w / 2 - knobLeftOfCentre, h / 2 - knobHeight / 2, knobWidth, knobHeight);
        enableButton.setBounds (w / 2 + buttonRightOfCentre, h / 2 - tallButtonAboveMiddle, cueSendButtonWidth,
                                cueSendButtonHeight);
    }
    else if (HeadphoneNaming::usesCueNames (mixerType))
    {
        // At 75 x 46 the knob starts at y = 14 and ends on the bottom edge, and the button starts
        // at y = 20.
        levelKnob.setBounds (w / 2 - knobLeftOfCentre, h - knobHeight, knobWidth, knobHeight);
        enableButton.setBounds (w / 2 + buttonRightOfCentre, h - shortButtonAboveBottom, cueSendButtonWidth,
                                cueSendButtonHeight);
    }
}
