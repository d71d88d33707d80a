/*
 * Runs the preamp controls of a microphone input, with the model as the source of their state.
 * Four gain knobs lie on the same spot and chooseGainKnob() shows one of them, while all four are
 * given the same gain value. refresh() reads the whole input and applyInputMode() settles which
 * switches show and respond in mic, line or Hi-Z mode. The stereo partner is watched too, because
 * its Hi-Z state blocks linking. User edits go out through sliderValueChanged() and
 * buttonClicked(), and model changes come back through propertyChanged().
 */
#include "ui/blocks/KorvalaInputMicPreControls.h"

#include "mixer/objects/CMxInput.h"
#include "ui/blocks/BlockSupport.h"

#include <charconv>

namespace
{
constexpr int micPreBlockWidth = 74, micPreBlockHeight = 153;

// The gain knob is centred at the top over its read-out; the switches stand below in two columns.
constexpr int micPreKnobSize = 36, micPreKnobY = 5;
const juce::Rectangle<int> gainLabelBounds { 13, 41, 49, 16 };
const juce::Rectangle<int> micLineBounds { 3, 59, 34, 31 }, lowCutBounds { 36, 58, 34, 31 };
const juce::Rectangle<int> phantomBounds { 3, 90, 34, 31 }, padBounds { 38, 90, 34, 31 };
const juce::Rectangle<int> phaseBounds { 3, 122, 34, 31 }, linkBounds { 38, 122, 34, 31 };

// A whole number of steps, so the top of the knob reaches the maximum gain.
constexpr double standardGainInterval = 1.0 / 48.0;

// A button set up with toggles false keeps its lit state when clicked; the Hi-Z indicator uses
// this.
void setUpButton (juce::ImageStripButton& button, const char* artwork, bool toggles)
{
    button.setClickingTogglesState (toggles);
    button.setFilmstrip (juce::Filmstrip::fromArtwork (artwork, 34, 31));
}
} // namespace

KorvalaInputMicPreControls::KorvalaInputMicPreControls (DMixer::CMxObject* input)
{
    const std::pair<juce::ImageKnob*, const char*> knobs[] = { { &normalGainKnob, "gain_knob.png" },
                                                               { &selectedGainKnob, "gain_knob_selected.png" },
                                                               { &customGainKnob, "gain_knob_custom.png" },
                                                               { &customSelectedGainKnob,
                                                                 "gain_knob_custom_selected.png" } };

    // The knobs are added hidden, so none shows until chooseGainKnob() picks one during the attach
    // at the end.
    for (auto [knob, artwork] : knobs)
    {
        knob->filmstrip = juce::Filmstrip::fromArtwork (artwork, 36, 36);
        knob->setRange (0.0, 1.0, standardGainInterval);
        knob->setTextValueSuffix (" dB");
        knob->notifyOnMouseDown = true;
        knob->addListener (this);
        addChildComponent (knob);
    }

    setUpButton (micLineButton, "mic_line_button.png", true);
    setUpButton (hiZIndicator, "hiz_button.png", false);
    setUpButton (lowCutButton, "low_cut_button.png", true);
    setUpButton (phantomButton, "phantom_button.png", true);
    setUpButton (padButton, "pad_button.png", true);
    setUpButton (phaseButton, "phase_button.png", true);
    setUpButton (linkButton, "link_button.png", true);

    for (auto* button :
         { &micLineButton, &hiZIndicator, &lowCutButton, &phantomButton, &padButton, &phaseButton, &linkButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    // The loop above made the indicator visible along with the buttons. It shares its place with
    // the mic/line button, so it is hidden until applyInputMode() finds Hi-Z on.
    hiZIndicator.setVisible (false);

    gainLabel.setFont (VexaLookAndFeel::getArialFont());
    gainLabel.setJustificationType (juce::Justification::centred);
    gainLabel.setEditable (false, false, false);
    gainLabel.setColour (juce::Label::outlineColourId, juce::Colour (0x66000000));
    gainLabel.setColour (juce::Label::textColourId, VexaLookAndFeel::getHighlightColour());
    gainLabel.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    addAndMakeVisible (gainLabel);

    setSize (micPreBlockWidth, micPreBlockHeight);
    attachToMixerObject (input);
}

KorvalaInputMicPreControls::~KorvalaInputMicPreControls()
{
    detachFromMixerObject();

    for (auto* knob : { &normalGainKnob, &selectedGainKnob, &customGainKnob, &customSelectedGainKnob })
        knob->removeListener (this);
}

void KorvalaInputMicPreControls::resized()
{
    // All four knobs get the same bounds, so swapping them changes the look but not the place: at
    // a width of 74 they start at 37 - 18 = 19.
    for (auto* knob : { &normalGainKnob, &selectedGainKnob, &customGainKnob, &customSelectedGainKnob })
        knob->setBounds (proportionOfWidth (0.5f) - micPreKnobSize / 2, micPreKnobY, micPreKnobSize, micPreKnobSize);

    gainLabel.setBounds (gainLabelBounds);
    micLineButton.setBounds (micLineBounds);
    hiZIndicator.setBounds (micLineBounds);
    lowCutButton.setBounds (lowCutBounds);
    phantomButton.setBounds (phantomBounds);
    padButton.setBounds (padBounds);
    phaseButton.setBounds (phaseBounds);
    linkButton.setBounds (linkBounds);
}

void KorvalaInputMicPreControls::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);
    auto* input = BlockSupport::asBase (object);
    // Cleared before the lookup, so a new input without a valid partner does not keep the previous
    // one's.
    stereoPartner = nullptr;

    if (input != nullptr)
    {
        auto* partner = BlockSupport::objectNamedBy (input, kPropStereoPartnerObjectID);

        // A partner counts only if it is another object and is itself an input; an input that
        // names itself is treated as having none.
        if (partner != input && partner != nullptr && partner->GetObjectType() == kInput)
            stereoPartner = partner;

        for (auto id : { kPropGainTapered, kPropGain, kPropSelectedOnFrontPanel, kPropCustomIntegratedPreampPower,
                         kPropPreampInputKnobSteps, kProp48VEnable, kPropPad, kPropLowCut, kPropPhaseInvert,
                         kPropStereo, kPropIOType, kPropHiZ })
            addPropertyListener (id);

        if (stereoPartner != nullptr)
            addPropertyListener (kPropHiZ, stereoPartner);

        // The online state belongs to the mixer, not the input, so it needs a listener on that
        // object. A change makes chooseGainKnob() ask again whether the custom preamp is active.
        if (auto* mixer = BlockSupport::mixerAbove (input))
            addPropertyListener (kPropDeviceOnline, mixer);
    }

    refresh();
}

// The closing refresh() finds no input, so it leaves the switches as they were and only goes back
// to the normal gain knob.
void KorvalaInputMicPreControls::detachFromMixerObject()
{
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
    stereoPartner = nullptr;
    refresh();
}

// The partner can be destroyed while this input lives on. Dropping the pointer here keeps
// partnerHiZ() and showsHiZ() from using a dead object; the base is told in every case.
void KorvalaInputMicPreControls::mixerObjectDestroyed (DMixer::CMxObject* object)
{
    if (object == stereoPartner)
        stereoPartner = nullptr;

    MixerBlockComponent::mixerObjectDestroyed (object);
}

bool KorvalaInputMicPreControls::partnerHiZ()
{
    return stereoPartner != nullptr && stereoPartner->GetBoolValue (kPropHiZ);
}

// The block shows Hi-Z only when all three conditions hold. Without a partner, for instance,
// refresh() passes false for both Hi-Z flags whatever the properties say.
bool KorvalaInputMicPreControls::showsHiZ()
{
    return BlockSupport::mixerTypeAbove (getMixerObject()) == kMixerTypeTalvern && getIntProperty (kPropFWSynchIn) <= 1
           && stereoPartner != nullptr;
}

void KorvalaInputMicPreControls::refresh()
{
    if (getMixerObject() != nullptr)
    {
        const auto gain = getFloatProperty (kPropGainTapered);

        for (auto* knob : { &normalGainKnob, &selectedGainKnob, &customGainKnob, &customSelectedGainKnob })
            knob->setValue (gain, juce::dontSendNotification);

        gainLabel.setText (formatGain (getFloatProperty (kPropGain)), juce::dontSendNotification);
        lowCutButton.setToggleState (getBoolProperty (kPropLowCut), juce::dontSendNotification);
        phaseButton.setToggleState (getBoolProperty (kPropPhaseInvert), juce::dontSendNotification);
        linkButton.setToggleState (getBoolProperty (kPropStereo), juce::dontSendNotification);

        // An I/O type of 0 means mic. On line the phantom and pad buttons are shown off even if
        // their properties are set, and the properties themselves are not touched.
        const bool isMic = getIntProperty (kPropIOType) == 0;
        phantomButton.setToggleState (isMic && getBoolProperty (kProp48VEnable), juce::dontSendNotification);
        padButton.setToggleState (isMic && getBoolProperty (kPropPad), juce::dontSendNotification);

        const bool hiZRule = showsHiZ();
        // This has to follow the toggle states above: in Hi-Z mode it turns phantom and pad off,
        // and setting them afterwards could light them again.
        applyInputMode (isMic, hiZRule && getBoolProperty (kPropHiZ), hiZRule && partnerHiZ());
    }

    chooseGainKnob();
}

void KorvalaInputMicPreControls::chooseGainKnob()
{
    // The old knob is hidden before the pointer moves, as otherwise two knobs could show on top of
    // each other.
    currentGainKnob->setVisible (false);

    auto* input = dynamic_cast<CMxInput*> (getMixerObject());

    if (input == nullptr)
    {
        currentGainKnob = &normalGainKnob;
    }
    else
    {
        const bool custom = input->IsCustomPreampActive();
        const bool selected = getBoolProperty (kPropSelectedOnFrontPanel);
        currentGainKnob = selected ? (custom ? &customSelectedGainKnob : &selectedGainKnob)
                                   : (custom ? &customGainKnob : &normalGainKnob);

        if (custom)
        {
            // The step count sits in bits 4 to 7 of the property. A value of 0xA0 gives 10 steps
            // and an interval of 0.1; a count of 0 falls back to the standard interval, which also
            // avoids dividing by zero.
            const auto steps = (getIntProperty (kPropPreampInputKnobSteps) >> 4) & 0xf;
            currentGainKnob->setRange (0.0, 1.0, steps != 0 ? 1.0 / steps : standardGainInterval);
        }
    }

    currentGainKnob->setVisible (true);
    repaint();
}

// Mic mode enables phantom and pad, line mode disables them, and Hi-Z also shows them off and puts
// the indicator in place of the mic/line button. Linking is possible only while neither input of
// the pair is in Hi-Z. It changes widgets only, never the model.
void KorvalaInputMicPreControls::applyInputMode (bool isMic, bool hiZ, bool partnerIsHiZ)
{
    hiZIndicator.setVisible (hiZ);
    hiZIndicator.setToggleState (true, juce::dontSendNotification);

    micLineButton.setVisible (! hiZ);
    micLineButton.setToggleState (! isMic, juce::dontSendNotification);

    if (hiZ)
    {
        phantomButton.setToggleState (false, juce::dontSendNotification);
        padButton.setToggleState (false, juce::dontSendNotification);
    }

    phantomButton.setEnabled (! hiZ && isMic);
    padButton.setEnabled (! hiZ && isMic);
    linkButton.setEnabled (! hiZ && ! partnerIsHiZ);
}

void KorvalaInputMicPreControls::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    switch (propertyId)
    {
        // Both properties affect several switches, so everything is read again. The Hi-Z change
        // may also come from the partner, in which case the value passed in is not this input's.
        case kPropIOType:
        case kPropHiZ: refresh(); break;
        case kPropGain: gainLabel.setText (formatGain (value.asFloat()), juce::dontSendNotification); break;
        case kProp48VEnable: phantomButton.setToggleState (value.asBool(), juce::dontSendNotification); break;
        case kPropPad: padButton.setToggleState (value.asBool(), juce::dontSendNotification); break;
        case kPropLowCut: lowCutButton.setToggleState (value.asBool(), juce::dontSendNotification); break;
        case kPropPhaseInvert: phaseButton.setToggleState (value.asBool(), juce::dontSendNotification); break;
        case kPropStereo: linkButton.setToggleState (value.asBool(), juce::dontSendNotification); break;

        case kPropDeviceOnline:
        case kPropSelectedOnFrontPanel:
        case kPropCustomIntegratedPreampPower:
        case kPropPreampInputKnobSteps: chooseGainKnob(); break;

        case kPropGainTapered:
            // Hidden knobs are updated as well, so that the right gain shows when chooseGainKnob()
            // swaps them.
            for (auto* knob : { &normalGainKnob, &selectedGainKnob, &customGainKnob, &customSelectedGainKnob })
                knob->setValue (value.asFloat(), juce::dontSendNotification);
            break;

        default: break;
    }
}

void KorvalaInputMicPreControls::sliderValueChanged (juce::Slider* slider)
{
    // Only the visible knob may write the gain.
    if (slider == currentGainKnob)
        setFloatProperty (kPropGainTapered, (float) slider->getValue(), true);
}

void KorvalaInputMicPreControls::buttonClicked (juce::Button* button)
{
    const bool inputHiZ = getBoolProperty (kPropHiZ);
    // The click has already flipped a toggling button, so this is the new state, and refusing a
    // click means setting the button back.
    const bool on = button->getToggleState();

    if (button == &micLineButton)
    {
        // In Hi-Z the input type is not the user's to change here: the button goes back to off and
        // nothing is written.
        if (inputHiZ)
        {
            micLineButton.setToggleState (false, juce::dontSendNotification);
            return;
        }

        // On means line (1) and off means mic (0). The dependent switches are updated right away
        // from the button's own state.
        setIntProperty (kPropIOType, on ? 1 : 0, true);
        applyInputMode (! micLineButton.getToggleState(), inputHiZ, partnerHiZ());
    }
    else if (button == &linkButton)
    {
        // Linking is refused if either side is in Hi-Z, which matches the rule that disables the
        // button in applyInputMode().
        if (inputHiZ || partnerHiZ())
            linkButton.setToggleState (false, juce::dontSendNotification);
        else
            setBoolProperty (kPropStereo, on, true);
    }
    else if (button == &lowCutButton)
    {
        setBoolProperty (kPropLowCut, on, true);
    }
    else if (button == &phantomButton)
    {
        setBoolProperty (kProp48VEnable, on, true);
    }
    else if (button == &padButton)
    {
        setBoolProperty (kPropPad, on, true);
    }
    else if (button == &phaseButton)
    {
        setBoolProperty (kPropPhaseInvert, on, true);
    }
}

// Writes the shortest digits that read back as the same float, whatever the locale: 32.5 gives
// "32.5 dB" and 10 gives "10 dB".
juce::String KorvalaInputMicPreControls::formatGain (float gain)
{
    char text[32] = {};
    // to_chars() adds no terminator. The end passed in is one short of the buffer, which leaves
    // room for the zero written next.
    const auto result = std::to_chars (text, text + sizeof (text) - 1, gain);
    *result.ptr = 0;
    return juce::String (text) + " dB";
}
