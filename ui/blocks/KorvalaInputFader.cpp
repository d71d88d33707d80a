/*
 * Keeps one input's monitor controls and the model in step. The constructor builds and places the
 * widgets and attaches last, since attaching fills them through refresh(). From then on
 * propertyChanged() carries model changes into the widgets without notifications, while the
 * slider, button and label callbacks carry user edits the other way, so the two paths do not feed
 * each other. Meter values are not listened to; refreshMeters() reads them. The copy-mix path runs
 * from a pop-up click through createCopyMixMenu() and an asynchronous callback to copyMix().
 */
#include "ui/blocks/KorvalaInputFader.h"

#include "platform/files/SettingsFile.h"
#include "model/ApplicationServices.h"
#include "mixer/objects/CMxInput.h"
#include "ui/blocks/BlockSupport.h"
#include "platform/text/NumberText.h"
#include "ui/blocks/MasterSectionSupport.h"
#include "ui/look/VexaPopupLookAndFeel.h"
#include "ui/names/HeadphoneNaming.h"

namespace
{
constexpr int inputFaderBlockWidth = 74, inputFaderBlockHeight = 296;

// The pan knobs sit at the top, centred (mono) or at the quarter points (stereo); the solo and mute buttons
// below them at the edges, the mute button one pixel in from the right.
constexpr int monoKnobWidth = 46, monoKnobHeight = 40, stereoKnobWidth = 35, stereoKnobHeight = 32, inputFaderKnobY = 5;
// In a block 74 wide the mute button starts at 74 - 38 = 36 and ends at 73, so it overlaps the
// solo button (1 to 38) by two pixels.
constexpr int soloX = 1, muteRightGap = 38, buttonY = 46, inputFaderButtonWidth = 37, inputFaderButtonHeight = 35;

// The fader covers x 4 to 32 and the scale is drawn from 29. Children paint over their parent, so
// the fader lies on top where the two meet.
const juce::Rectangle<int> inputFaderBounds { 4, 80, 28, 204 };
const juce::Point<int> monoMeterPosition { 43, 82 }, leftMeterPosition { 37, 82 }, rightMeterPosition { 47, 82 };
constexpr int inputFaderScaleX = 29;

// The value read-outs and, under them, the name spanning the block.
const juce::Rectangle<int> meterLabelBounds { 5, 283, 31, 15 }, faderLabelBounds { 38, 283, 31, 15 };
constexpr int inputFaderNameLabelY = 282, inputFaderNameLabelHeight = 16;

// Gives both read-outs one look. An editable one opens on a double click, not a single one, and
// the last false keeps typed text when the focus is lost instead of discarding it.
void styleValueLabel (juce::Label& label, bool editable)
{
    label.setFont (juce::Font (12.0f, juce::Font::plain));
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, editable, false);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xc0ffffff));
    label.setColour (juce::Label::outlineColourId, juce::Colour (0x66000000));
    label.setColour (juce::Label::textColourId, juce::Colours::black);
}
} // namespace

KorvalaInputFader::KorvalaInputFader (DMixer::CMxObject* input)
{
    // The three pan knobs are made together or not at all, so a null check on one of them covers
    // the others once the constructor has built them.
    const bool hasPans = BlockSupport::parentMixerType (input) != kMixerTypeM64;

    BlockSupport::styleCaption (nameLabel, "INPUT", true);
    addAndMakeVisible (nameLabel);

    if (hasPans)
    {
        panKnob = makePanKnob ("Pan", juce::Filmstrip::fromArtwork ("pan_knob_mono.png", 46, 40));
        addAndMakeVisible (*panKnob);
    }

    // A click flips the button's own state before the listener runs, which is why buttonClicked()
    // can read the new state straight from the button.
    for (auto [button, artwork] :
         { std::pair { &muteButton, "mute_button.png" }, std::pair { &soloButton, "solo_button.png" } })
    {
        button->setClickingTogglesState (true);
        button->setFilmstrip (juce::Filmstrip::fromArtwork (artwork, 37, 35));
        button->addListener (this);
        addAndMakeVisible (button);
    }

    fader.addListener (this);
    fader.showCopyMixMenu = [this] { showCopyMixMenu(); };
    addAndMakeVisible (fader);

    // The mono meter starts visible and the stereo pair hidden; showStereoControls() swaps them
    // once the input's link state is known.
    addAndMakeVisible (monoMeter);
    addChildComponent (leftMeter);
    addChildComponent (rightMeter);

    if (hasPans)
    {
        // The two small knobs share one strip.
        const auto stereoStrip = juce::Filmstrip::fromArtwork ("pan_knob_stereo.png", 35, 32);
        leftPanKnob = makePanKnob ("Pan 2", stereoStrip);
        rightPanKnob = makePanKnob ("Pan 2", stereoStrip);
        addChildComponent (*leftPanKnob);
        addChildComponent (*rightPanKnob);
    }

    styleValueLabel (faderLabel, true);
    faderLabel.addListener (this);
    addAndMakeVisible (faderLabel);
    styleValueLabel (meterLabel, false);
    addAndMakeVisible (meterLabel);

    // Setting the size runs resized() at once, so it has to follow the creation of all the pan
    // knobs: showStereoControls() tests only panKnob before it uses the left and right ones.
    setSize (inputFaderBlockWidth, inputFaderBlockHeight);
    // The final false stops a modifier key from switching the drag in or out of velocity mode.
    fader.setVelocityModeParameters (1.0, 1, 0.0, false);

    // Without settings, or without the entry, both read-outs stay hidden. The class reads the
    // setting only here, and the visibility chosen also decides whether refreshMeters() updates
    // the meter read-out.
    auto* settings = ApplicationServices::get().getSettings();
    const bool showValueLabels =
        settings != nullptr && SettingsFile::boolValue (*settings, "EnableFaderMeterLabels").value_or (false);
    faderLabel.setVisible (showValueLabels);
    meterLabel.setVisible (showValueLabels);

    // Attaching comes last because it ends in refresh(), which writes to the labels, buttons,
    // fader, meters and knobs made above.
    attachToMixerObject (input);
}

KorvalaInputFader::~KorvalaInputFader()
{
    // Detaching first ends the model's callbacks before the widgets are taken down. Inside a
    // destructor the virtual call runs this class's version. The menu callbacks are cleared below
    // because they capture this block.
    detachFromMixerObject();
    fader.removeListener (this);
    fader.showCopyMixMenu = nullptr;

    for (auto* knob : { panKnob.get(), leftPanKnob.get(), rightPanKnob.get() })
        if (knob != nullptr)
        {
            knob->removeListener (this);
            knob->showCopyMixMenu = nullptr;
        }

    faderLabel.removeListener (this);
}

// Makes a knob from -1 to 1, so 0 is the middle of its travel. The block becomes its listener
// here, but the knob's owner is set only in attachToMixerObject(). The menu callback captures this
// block, so the destructor has to clear it.
std::unique_ptr<InputPanKnob> KorvalaInputFader::makePanKnob (const juce::String& name, juce::Filmstrip::Ptr strip)
{
    auto knob = std::make_unique<InputPanKnob> (name);
    knob->filmstrip = strip;
    knob->setRange (-1.0, 1.0);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 55, 15);
    knob->setColour (juce::Slider::thumbColourId, juce::Colours::black);
    knob->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x7f000000));
    knob->notifyOnMouseDown = true;
    knob->addListener (this);
    knob->showCopyMixMenu = [this] { showCopyMixMenu(); };
    return knob;
}

//==============================================================================
void KorvalaInputFader::paint (juce::Graphics& g)
{
    // There is no scale until an object that is a CMxInput has been attached.
    if (scale != nullptr)
        scale->draw (g, inputFaderScaleX);
}

void KorvalaInputFader::resized()
{
    const int width = getWidth();
    nameLabel.setBounds (0, inputFaderNameLabelY, width, inputFaderNameLabelHeight);

    // At a width of 74 the mono knob starts at 37 - 23 = 14.
    if (panKnob != nullptr)
        panKnob->setBounds (width / 2 - monoKnobWidth / 2, inputFaderKnobY, monoKnobWidth, monoKnobHeight);

    soloButton.setBounds (soloX, buttonY, inputFaderButtonWidth, inputFaderButtonHeight);
    muteButton.setBounds (width - muteRightGap, buttonY, inputFaderButtonWidth, inputFaderButtonHeight);
    fader.setBounds (inputFaderBounds);
    monoMeter.setTopLeftPosition (monoMeterPosition);
    leftMeter.setTopLeftPosition (leftMeterPosition);
    rightMeter.setTopLeftPosition (rightMeterPosition);

    // The divisions are whole-number ones: 74 / 4 = 18, so the left knob starts at 18 - 17 = 1 and
    // the right one at 18 * 3 - 17 = 37.
    if (leftPanKnob != nullptr)
    {
        leftPanKnob->setBounds (width / 4 - stereoKnobWidth / 2, inputFaderKnobY, stereoKnobWidth, stereoKnobHeight);
        rightPanKnob->setBounds ((width / 4) * 3 - stereoKnobWidth / 2, inputFaderKnobY, stereoKnobWidth,
                                 stereoKnobHeight);
    }

    meterLabel.setBounds (meterLabelBounds);
    faderLabel.setBounds (faderLabelBounds);

    showStereoControls (getBoolProperty (kPropStereo));
}

//==============================================================================
void KorvalaInputFader::setMeterObjects (DMixer::CMxObject* object)
{
    // The meters share one object; passing null unbinds them all.
    monoMeter.mixerObject = object;
    leftMeter.mixerObject = object;
    rightMeter.mixerObject = object;
}

// Binds the base first, because the property listeners and the reads in refresh() work on the
// bound object. The meter properties are left out of the list, as the feed polls them. A null
// object adds no listeners, and the closing refresh() then changes nothing if none is bound.
void KorvalaInputFader::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);

    if (object != nullptr)
        for (auto id : { kPropCRPanPosition, kPropCRPanPosition2, kPropMute, kPropSolo, kPropFaderLevelTapered,
                         kPropFaderLevel, kPropStereo })
            addPropertyListener (id);

    setMeterObjects (object);
    fader.owner = this;

    // The scale follows the input's taper, its rows the fader in place.
    if (auto* channel = dynamic_cast<CMxInput*> (object))
        scale = std::make_unique<FaderScale> (fader, [channel] (float level)
                                              { return channel->FaderLevelToPosition (level); });

    repaint();

    for (auto* knob : { panKnob.get(), leftPanKnob.get(), rightPanKnob.get() })
        if (knob != nullptr)
            knob->owner = this;

    refresh();
}

// The meters let go of the object before the listeners and the base do, so none of them still
// points at it once the block is unbound. With no object bound, refresh() returns at once and the
// widgets keep their last values.
void KorvalaInputFader::detachFromMixerObject()
{
    setMeterObjects (nullptr);
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
    refresh();
}

// Takes the level in dB, not the tapered fader position. The label is set without a notification,
// as labelTextChanged() would otherwise write the shown, rounded text back to the model.
void KorvalaInputFader::showFaderLevel (float level)
{
    faderLabel.setText (MasterSectionSupport::oneDecimal (level), juce::dontSendNotification);
    fader.setTooltip (MasterSectionSupport::oneDecimal (level));
}

void KorvalaInputFader::refresh()
{
    if (getMixerObject() == nullptr)
        return;

    nameLabel.setText (BlockSupport::asBase (getMixerObject())->GetStringValue (kPropName), juce::dontSendNotification);
    // A block made for a pair linked already (a session loaded, a unit plugged) is laid out before it attaches.
    showStereoControls (getBoolProperty (kPropStereo));

    // The mono knob and the left knob show the same property, so switching between the mono and
    // stereo layouts needs no conversion. Only the right knob reads the second pan position.
    const auto pan = getFloatProperty (kPropCRPanPosition);

    if (panKnob != nullptr)
    {
        panKnob->setValue (pan, juce::dontSendNotification);
        leftPanKnob->setValue (pan, juce::dontSendNotification);
        rightPanKnob->setValue (getFloatProperty (kPropCRPanPosition2), juce::dontSendNotification);
    }

    muteButton.setToggleState (getBoolProperty (kPropMute), juce::dontSendNotification);
    soloButton.setToggleState (getBoolProperty (kPropSolo), juce::dontSendNotification);

    // As with the pans, the mono and left meters share the first set of meter properties and the
    // right meter takes the second.
    const auto level = getFloatProperty (kPropMeterLevel);
    monoMeter.setLevel (level);
    leftMeter.setLevel (level);
    rightMeter.setLevel (getFloatProperty (kPropMeterLevel2));

    fader.setValue (getFloatProperty (kPropFaderLevelTapered), juce::dontSendNotification);
    showFaderLevel (getFloatProperty (kPropFaderLevel));

    const bool clip = getBoolProperty (kPropMeterClip);
    monoMeter.setClip (clip);
    leftMeter.setClip (clip);
    rightMeter.setClip (getBoolProperty (kPropMeterClip2));

    const auto peak = getFloatProperty (kPropMeterPeakLevel);
    monoMeter.setPeak (peak);
    leftMeter.setPeak (peak);
    rightMeter.setPeak (getFloatProperty (kPropMeterPeakLevel2));

    // Storing the peak without showing it makes refreshMeters() wait for a change. With a level of
    // -20 and a peak of -6 the read-out says -20, and it stays so until the peak moves, say to -5.
    meterLabel.setText (MasterSectionSupport::oneDecimal (level), juce::dontSendNotification);
    readoutPeak = peak;
}

void KorvalaInputFader::refreshMeters()
{
    if (getMixerObject() == nullptr)
        return;

    VisibleMeterFeed::feed (monoMeter, *this, kPropMeterLevel, kPropMeterPeakLevel, kPropMeterClip);
    VisibleMeterFeed::feed (leftMeter, *this, kPropMeterLevel, kPropMeterPeakLevel, kPropMeterClip);
    VisibleMeterFeed::feed (rightMeter, *this, kPropMeterLevel2, kPropMeterPeakLevel2, kPropMeterClip2);

    // The readout shows the level when the block is bound and follows the peak from then on.
    if (meterLabel.isVisible())
    {
        // Comparing with the last peak avoids formatting and setting the same text on each mixer
        // tick.
        if (const auto peak = getFloatProperty (kPropMeterPeakLevel); peak != readoutPeak)
        {
            readoutPeak = peak;
            meterLabel.setText (MasterSectionSupport::oneDecimal (peak), juce::dontSendNotification);
        }
    }
}

// Swaps visibility only; the hidden widgets keep receiving pan values, so they are current when
// they appear. Without pan knobs only the meters change.
void KorvalaInputFader::showStereoControls (bool stereo)
{
    monoMeter.setVisible (! stereo);
    leftMeter.setVisible (stereo);
    rightMeter.setVisible (stereo);

    if (panKnob != nullptr)
    {
        panKnob->setVisible (! stereo);
        leftPanKnob->setVisible (stereo);
        rightPanKnob->setVisible (stereo);
    }
}

// Applies one changed property from the value passed in, without reading the rest of the input
// again. Each setter suppresses notifications, so a model change is not sent back as if the user
// had made it.
void KorvalaInputFader::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    switch (propertyId)
    {
        case kPropMute: muteButton.setToggleState (value.asBool(), juce::dontSendNotification); break;
        case kPropSolo: soloButton.setToggleState (value.asBool(), juce::dontSendNotification); break;
        case kPropFaderLevel: showFaderLevel (value.asFloat()); break;
        case kPropFaderLevelTapered: fader.setValue (value.asFloat(), juce::dontSendNotification); break;

        // Both knobs are set although one of them is hidden, which keeps the pair in step for the
        // next layout change.
        case kPropCRPanPosition:
            if (panKnob != nullptr)
            {
                panKnob->setValue (value.asFloat(), juce::dontSendNotification);
                leftPanKnob->setValue (value.asFloat(), juce::dontSendNotification);
            }
            break;

        case kPropCRPanPosition2:
            if (rightPanKnob != nullptr)
                rightPanKnob->setValue (value.asFloat(), juce::dontSendNotification);
            break;

        // Linking or unlinking changes which knobs show, so both pan positions are read again from
        // the input; the value passed in holds only the link state.
        case kPropStereo:
            showStereoControls (value.asBool());

            if (panKnob != nullptr)
            {
                const auto pan = getFloatProperty (kPropCRPanPosition);
                panKnob->setValue (pan, juce::dontSendNotification);
                leftPanKnob->setValue (pan, juce::dontSendNotification);
                rightPanKnob->setValue (getFloatProperty (kPropCRPanPosition2), juce::dontSendNotification);
            }
            break;

        default: break;
    }
}

// The fader writes its tapered position; the dB read-out follows through kPropFaderLevel in
// propertyChanged(). The mono and left knobs write the same pan property.
void KorvalaInputFader::sliderValueChanged (juce::Slider* slider)
{
    const auto value = (float) slider->getValue();

    if (slider == &fader)
        setFloatProperty (kPropFaderLevelTapered, value, true);
    else if (slider == panKnob.get() || slider == leftPanKnob.get())
        setFloatProperty (kPropCRPanPosition, value, true);
    else if (slider == rightPanKnob.get())
        setFloatProperty (kPropCRPanPosition2, value, true);
}

void KorvalaInputFader::buttonClicked (juce::Button* button)
{
    if (button == &muteButton)
        setBoolProperty (kPropMute, muteButton.getToggleState(), true);
    else if (button == &soloButton)
        setBoolProperty (kPropSolo, soloButton.getToggleState(), true);
}

void KorvalaInputFader::labelTextChanged (juce::Label* label)
{
    // Typing 6 or -6 both mean a cut of 6 dB (0 is 0 dB, not "-0"); text that is no number changes nothing.
    if (label == &faderLabel)
    {
        // The typed text is copied before anything else, since showFaderLevel() overwrites the
        // label and refuseTypedLevel() still needs what the user entered.
        const auto text = faderLabel.getText();
        const auto typed = NumberText::parse (text.trim());

        if (! typed)
        {
            // Puts the input's current level back in place of the refused text.
            showFaderLevel (getFloatProperty (kPropFaderLevel));
            BlockSupport::refuseTypedLevel (text);
            return;
        }

        // The sign is dropped and put back, so no typed number gives a level above 0 dB: 12.5 and
        // -12.5 both become -12.5. The result goes to the dB property, not the tapered one that
        // the fader writes.
        const auto cut = (float) std::abs (*typed);
        setFloatProperty (kPropFaderLevel, cut > 0.0f ? -cut : 0.0f, true);
    }
}

//==============================================================================
juce::PopupMenu KorvalaInputFader::createCopyMixMenu()
{
    // Builds the menu from the model's state at the time of the call. Without a root the sample
    // rate counts as 44100, so the rate does not disable the AUX 2 item.
    auto* root = MixerServer::GetRoot();
    const int sampleRate = root != nullptr ? root->GetIntValue (kPropSampleRate) : 44100;
    const int mixerType = BlockSupport::mixerTypeAbove (getMixerObject());
    const juce::String word = HeadphoneNaming::usesHeadphoneNames (mixerType) ? "HP" : "CUE";

    juce::PopupMenu menu;
    menu.addItem (copyToSend1, "Copy mix to " + word + " 1");
    menu.addItem (copyToSend2, "Copy mix to " + word + " 2");

    // Sends 3 and 4 are offered only for mixer types that use cue names; others get two sends and
    // the auxes.
    if (HeadphoneNaming::usesCueNames (mixerType))
    {
        menu.addItem (copyToSend3, "Copy mix to " + word + " 3");
        menu.addItem (copyToSend4, "Copy mix to " + word + " 4");
    }

    menu.addItem (copyToAux1, "Copy mix to AUX 1");

    // AUX 2 stays in the menu but is greyed out from 176400 Hz upwards, or when at least two
    // mixers are merged and this one is of the Talvern type. At 96000 Hz with a single unit it can
    // be chosen.
    const bool mergedUnits = mixerType == kMixerTypeTalvern && root != nullptr && root->NumChildrenOfType (kMixer) >= 2
                             && root->GetBoolValue (kPropMixMerge);
    menu.addItem (copyToAux2, "Copy mix to AUX 2", sampleRate < 176400 && ! mergedUnits);
    return menu;
}

void KorvalaInputFader::showCopyMixMenu()
{
    // The menu shows without a loop of its own; the look lives as long as the menu, held by its callback.
    auto lookAndFeel = std::make_shared<VexaPopupLookAndFeel> (0.0f);
    auto menu = createCopyMixMenu();
    menu.setLookAndFeel (lookAndFeel.get());
    menu.showMenuAsync ({},
                        [self = juce::Component::SafePointer<KorvalaInputFader> (this), lookAndFeel] (int chosen)
                        {
                            // The block may be deleted while the menu is open, in which case the
                            // safe pointer reads null. An id of 0 means the menu was dismissed
                            // without a choice.
                            if (self != nullptr && chosen != 0)
                                self->copyMix (chosen);
                        });
}

void KorvalaInputFader::copyMix (int itemId)
{
    // The send 1 properties are the starting values, so copyToSend1 needs no case of its own and
    // an unknown id would also write to send 1.
    int levelProperty = kPropHP1SendLevelTapered, panProperty = kPropHP1PanPosition;

    switch (itemId)
    {
        case copyToSend2:
            levelProperty = kPropHP2SendLevelTapered;
            panProperty = kPropHP2PanPosition;
            break;
        case copyToAux1:
            levelProperty = kPropAux1SendLevelTapered;
            panProperty = kPropAux1PanPosition;
            break;
        case copyToAux2:
            levelProperty = kPropAux2SendLevelTapered;
            panProperty = kPropAux2PanPosition;
            break;
        case copyToSend3:
            levelProperty = kPropHP3SendLevelTapered;
            panProperty = kPropHP3PanPosition;
            break;
        case copyToSend4:
            levelProperty = kPropHP4SendLevelTapered;
            panProperty = kPropHP4PanPosition;
            break;
        default: break;
    }

    // The parent of the input is its mixer and the parent of that is the root holding all the
    // units. If either is absent there is nothing to walk, and nothing is copied.
    auto* ownMixer = BlockSupport::parentOf (getMixerObject());
    auto* root = BlockSupport::parentOf (ownMixer);

    if (ownMixer == nullptr || root == nullptr)
        return;

    const bool merge = root->GetBoolValue (kPropMixMerge);

    for (int m = 0; m < root->NumChildrenOfType (kMixer); ++m)
    {
        auto* mixer = root->FindChild (kMixer, m);

        // Without merge only the input's own mixer passes; with merge every mixer found under the
        // root does.
        if (mixer == nullptr || (mixer != ownMixer && ! merge))
            continue;

        for (int i = 0; i < mixer->NumChildrenOfType (kInput); ++i)
        {
            if (auto* input = mixer->FindChild (kInput, i))
            {
                // Each input supplies its own values, not those of the input whose menu was
                // opened. The tapered fader position goes unconverted into the send's tapered
                // level, so a fader at 0.5 gives a send at 0.5.
                const auto level = input->GetFloatValue (kPropFaderLevelTapered);
                const auto pan = input->GetFloatValue (kPropCRPanPosition);
                (void) input->SetFloatValue (levelProperty, level, 0);
                (void) input->SetFloatValue (panProperty, pan, 0);
            }
        }
    }
}
