/*
 * Shows one aux bus and writes the user's edits back to it. The constructor builds the controls
 * for the mixer type and then attaches, which registers for property changes and ends in refresh,
 * the full read of the model. Later changes arrive in propertyChanged, while refreshMeters polls
 * the levels. Edits go the other way, from the listener callbacks into properties. Controls are
 * set from the model without notification, or a model change would come back as an edit.
 */
#include "ui/blocks/KorvalaAuxFader.h"

#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "engine/MixerServer.h"
#include "platform/text/NumberText.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/blocks/MasterSectionSupport.h"
#include "ui/names/ChannelNames.h"

#include <cmath>

using namespace MasterSectionSupport;

namespace
{
constexpr int auxFaderBlockWidth = 74, auxFaderBlockHeight = 340;

// The Talvern unit has the output caption and chooser at the top; all but the MADI unit have the mono and mute
// buttons.
constexpr int outputCaptionX = 2, outputCaptionY = -2, outputCaptionHeight = 20;
const juce::Rectangle<int> outputChooserBounds { 3, 16, 69, 18 };
const juce::Rectangle<int> monoButtonBounds { 1, 84, 37, 31 }, muteButtonBounds { 37, 83, 37, 35 };

const juce::Rectangle<int> preButtonBounds { 1, 44, 37, 35 }, auxFaderPostButtonBounds { 37, 44, 37, 35 };
const juce::Rectangle<int> auxFaderBounds { 4, 117, 28, 204 };
const juce::Rectangle<int> auxFaderLeftMeterBounds { 37, 119, 25, 200 }, auxFaderRightMeterBounds { 47, 119, 25, 200 };
const juce::Rectangle<int> peakReadoutBounds { 8, 104, 31, 15 }, levelEntryBounds { 40, 103, 31, 15 };

// The name spans the block from x 2 at the bottom; the dB scale sits between the fader and the meters.
constexpr int nameLabelX = 2, auxFaderNameLabelY = 319, auxFaderNameLabelHeight = 16;
constexpr int auxFaderScaleX = 29;

constexpr float auxFaderUnboundLevel = -77.0f;

// Decides both the images in the constructor and the bounds in resized() for mute and mono, so the
// two stay in step; for other types the buttons get neither here.
bool hasButtonArtwork (int mixerType)
{
    return mixerType == kMixerTypeTalvern || mixerType == kMixerTypeT16 || mixerType == kMixerTypePellorin;
}
} // namespace

KorvalaAuxFader::KorvalaAuxFader (DMixer::CMxObject* auxBus)
    : mixerType (mixerTypeAbove (auxBus))
{
    if (mixerType == kMixerTypeTalvern)
    {
        outputCaption = std::make_unique<juce::Label> ("OUTPUT", "OUTPUT");
        styleCaption (*outputCaption);
        addAndMakeVisible (*outputCaption);

        outputChooser = std::make_unique<VexaKorvalaPopup> ("Output assign");
        outputChooser->setTextXOffset (1);
        outputChooser->setTextTopInset (0);
        outputChooser->setJustificationType (juce::Justification::centred);
        outputChooser->setFilmstrip (juce::Filmstrip::fromArtwork ("aux_output_plate.png", 69, 18), 8);
        outputChooser->listener = this;
        addAndMakeVisible (*outputChooser);
        // Kept so that refresh can bring the normal colour back once the destination no longer
        // mirrors the monitor.
        chooserTextColour = outputChooser->findColour (juce::ComboBox::textColourId);
    }

    for (auto* button : { &muteButton, &monoButton, &preButton, &postButton })
    {
        // A click flips the toggle state before buttonClicked runs, so the mute and mono handlers
        // can write the button's state as the new value.
        button->setClickingTogglesState (true);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    if (hasButtonArtwork (mixerType))
    {
        muteButton.setFilmstrip (juce::Filmstrip::fromArtwork ("mute_button.png", 37, 35));
        monoButton.setFilmstrip (juce::Filmstrip::fromArtwork ("aux_mono_button.png", 37, 31));
    }

    preButton.setFilmstrip (juce::Filmstrip::fromArtwork ("aux_pre_button.png", 37, 31));
    postButton.setFilmstrip (juce::Filmstrip::fromArtwork ("aux_post_button.png", 37, 31));

    addAndMakeVisible (fader);
    addAndMakeVisible (leftMeter);
    addAndMakeVisible (rightMeter);

    // The cast gives both entries one pointer type; without it the braced list has no common
    // element type.
    for (auto* label : { &peakReadout, static_cast<juce::Label*> (&levelEntry) })
    {
        styleReadout (*label);
        addAndMakeVisible (*label);
    }

    peakReadout.setEditable (false, false, false);
    // Editing opens on a double click. The last false makes a loss of focus keep the typed text,
    // which then goes to labelTextChanged.
    levelEntry.setEditable (false, true, false);
    levelEntry.addListener (this);

    styleCaption (nameLabel);
    addAndMakeVisible (nameLabel);

    // Runs resized() at once, so the optional caption and chooser must have been made by now.
    setSize (auxFaderBlockWidth, auxFaderBlockHeight);

    // The final false stops a modifier key from swapping the drag between velocity and absolute
    // mode.
    fader.setVelocityModeParameters (1.0, 1, 0.0, false);
    fader.addListener (this);

    if (! getSettingsFlag ("EnableFaderMeterLabels"))
    {
        levelEntry.setVisible (false);
        peakReadout.setVisible (false);
    }

    // Comes last because it ends in refresh, which writes to the controls set up above.
    attachToMixerObject (auxBus);
}

KorvalaAuxFader::~KorvalaAuxFader()
{
    // Done in this destructor, while the meters that detaching resets are still alive and this
    // class's override is still the one called.
    detachFromMixerObject();
}

//==============================================================================
int KorvalaAuxFader::postFaderPropertyId()
{
    // Index 0 picks the aux 1 flag and any other index the aux 2 flag. The index is read from the
    // bound aux, but the flag belongs to the mixer, so callers use the id on the mixer above.
    return getIntProperty (kPropParentRelativeIndex) != 0 ? kPropAux2SendPostFader : kPropAux1SendPostFader;
}

void KorvalaAuxFader::attachToMixerObject (DMixer::CMxObject* object)
{
    // The base binds first: postFaderPropertyId() and attachToCROutput() below both read the bound
    // object.
    MixerBlockComponent::attachToMixerObject (object);

    for (const auto id : { kPropMixToMono, kPropMute, kPropFaderLevelTapered, kPropFaderLevel, kPropOutputDestination })
        addPropertyListener (id);

    // The pre/post flag is a property of the mixer, so it is followed there and not on the aux.
    if (auto* mixer = findMixerAbove (object))
        addPropertyListener (postFaderPropertyId(), mixer);

    if (auto* root = MixerServer::GetRoot())
        addPropertyListener (kPropSampleRate, root);

    leftMeter.mixerObject = object;
    rightMeter.mixerObject = object;

    // An aux's fader runs over the default taper; the scale's rows come from the fader in place.
    if (auto* aux = dynamic_cast<CMxBase*> (object))
        scale =
            std::make_unique<FaderScale> (fader, [aux] (float level) { return aux->LevelToTaper (nullptr, 0, level); });

    // The monitor output must be known before refresh, which asks isMirroredDestination for the
    // chooser's colour.
    attachToCROutput (this);
    refresh();
}

void KorvalaAuxFader::detachFromMixerObject()
{
    leftMeter.mixerObject = nullptr;
    rightMeter.mixerObject = nullptr;
    // This also ends the registration on the monitor output, which attachToCROutput made in this
    // block's name.
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
    detachFromCROutput();
    refresh();
}

void KorvalaAuxFader::mixerObjectDestroyed (DMixer::CMxObject* object)
{
    // The monitor output is a different object from the bound aux and can go on its own;
    // forgetting it keeps isMirroredDestination from reading a deleted object.
    if (object == getCROutput())
        detachFromCROutput();

    MixerBlockComponent::mixerObjectDestroyed (object);
}

void KorvalaAuxFader::setMetersUnbound()
{
    for (auto* meter : { &leftMeter, &rightMeter })
    {
        meter->setLevel (auxFaderUnboundLevel);
        meter->setPeak (auxFaderUnboundLevel);
        meter->setClip (false);
    }
}

// Rereads the whole aux, whichever property changed. With nothing bound only the meters are reset,
// and the other controls keep what they last showed.
void KorvalaAuxFader::refresh()
{
    auto* aux = getMixerObject();

    if (aux == nullptr)
    {
        setMetersUnbound();
        return;
    }

    CMxValueBuffer name;
    // A failed read empties the label, so the name of an earlier aux does not stay on show.
    nameLabel.setText (getProperty (kPropName, name.data()) == 0 ? CMxValueBuffer::GetString (name.data())
                                                                 : juce::String(),
                       juce::dontSendNotification);
    monoButton.setToggleState (getBoolProperty (kPropMixToMono), juce::dontSendNotification);
    muteButton.setToggleState (getBoolProperty (kPropMute), juce::dontSendNotification);

    if (auto* mixer = findMixerAbove (aux))
    {
        const auto post = mixer->GetBoolValue (postFaderPropertyId());
        // Pre and Post show one flag in opposite states, so exactly one of them is lit after a
        // refresh.
        preButton.setToggleState (! post, juce::dontSendNotification);
        postButton.setToggleState (post, juce::dontSendNotification);
    }

    // The fader works in tapered positions and the entry in dB, hence the two properties for one
    // level.
    fader.setValue (getFloatProperty (kPropFaderLevelTapered), juce::dontSendNotification);
    levelEntry.setText (oneDecimal (getFloatProperty (kPropFaderLevel)), juce::dontSendNotification);

    leftMeter.setLevel (getFloatProperty (kPropMeterLevel));
    rightMeter.setLevel (getFloatProperty (kPropMeterLevel2));
    leftMeter.setClip (getBoolProperty (kPropMeterClip));
    rightMeter.setClip (getBoolProperty (kPropMeterClip2));
    leftMeter.setPeak (getFloatProperty (kPropMeterPeakLevel));
    rightMeter.setPeak (getFloatProperty (kPropMeterPeakLevel2));
    peakReadout.setText (oneDecimal (getFloatProperty (kPropMeterLevel)), juce::dontSendNotification);
    readoutPeak = getFloatProperty (kPropMeterPeakLevel);

    if (outputChooser != nullptr)
    {
        const auto destination = getIntProperty (kPropOutputDestination);
        outputChooser->setEnabled (true);
        outputChooser->setText (getOutputDestinationName (mixerType, getBoolProperty (kPropStereo), destination, false),
                                juce::dontSendNotification);
        // Grey while the destination is 6 or 7 and mirrors the monitor, otherwise the colour saved
        // in the constructor.
        outputChooser->setColour (juce::ComboBox::textColourId,
                                  isMirroredDestination (destination) ? getMirroredItemColour() : chooserTextColour);
    }
}

void KorvalaAuxFader::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    // A property that feeds a single control passes its new value straight on; those that touch
    // the chooser or the Pre and Post pair take the full refresh.
    switch (propertyId)
    {
        case kPropMute: muteButton.setToggleState (value.asBool(), juce::dontSendNotification); break;
        case kPropMixToMono: monoButton.setToggleState (value.asBool(), juce::dontSendNotification); break;
        case kPropFaderLevel: levelEntry.setText (oneDecimal (value.asFloat()), juce::dontSendNotification); break;
        case kPropFaderLevelTapered: fader.setValue (value.asFloat(), juce::dontSendNotification); break;
        case kPropOutputDestination:
        // Sent by the monitor output, not by the aux: it decides whether the chooser's text is
        // grey.
        case kPropCRToSPDIF:
        case kPropAux1SendPostFader:
        case kPropAux2SendPostFader: refresh(); break;
        default: break;
    }
}

void KorvalaAuxFader::refreshMeters()
{
    if (getMixerObject() == nullptr)
        return;

    VisibleMeterFeed::feed (leftMeter, *this, kPropMeterLevel, kPropMeterPeakLevel, kPropMeterClip);
    VisibleMeterFeed::feed (rightMeter, *this, kPropMeterLevel2, kPropMeterPeakLevel2, kPropMeterClip2);

    // A hidden read-out costs no property read, and a visible one gets new text only when the peak
    // differs from the last one followed.
    if (peakReadout.isVisible())
    {
        if (const auto peak = getFloatProperty (kPropMeterPeakLevel); peak != readoutPeak)
        {
            readoutPeak = peak;
            peakReadout.setText (oneDecimal (peak), juce::dontSendNotification);
        }
    }
}

//==============================================================================
void KorvalaAuxFader::buttonClicked (juce::Button* button)
{
    if (button == &muteButton)
    {
        setBoolProperty (kPropMute, muteButton.getToggleState(), true);
    }
    else if (button == &monoButton)
    {
        setBoolProperty (kPropMixToMono, monoButton.getToggleState(), true);
    }
    else if (button == &preButton || button == &postButton)
    {
        // Either button flips the mixer-wide pre/post state of this aux's sends.
        if (auto* mixer = findMixerAbove (getMixerObject()))
        {
            // The new state comes from the model, not from the clicked button: with post on, a
            // click on either button writes false. When the change reaches propertyChanged,
            // refresh sets both buttons, which also corrects the one the click toggled.
            const auto id = postFaderPropertyId();
            (void) mixer->SetBoolValue (id, ! mixer->GetBoolValue (id), getEditModeFlags());
        }
    }
}

void KorvalaAuxFader::sliderValueChanged (juce::Slider* slider)
{
    // Writes the tapered position only; the dB entry waits for kPropFaderLevel to arrive in
    // propertyChanged.
    if (slider == &fader)
        setFloatProperty (kPropFaderLevelTapered, (float) fader.getValue(), true);
}

void KorvalaAuxFader::labelTextChanged (juce::Label* label)
{
    // Levels are typed as attenuations: "6" and "-6" both mean -6 dB; text that is no number changes nothing.
    if (label == &levelEntry)
    {
        const auto text = levelEntry.getText();
        const auto typed = NumberText::parse (text.trim());

        if (! typed)
        {
            // Puts the level in force back in place of the refused text. With a notification this
            // callback would run again on the restored text.
            levelEntry.setText (oneDecimal (getFloatProperty (kPropFaderLevel)), juce::dontSendNotification);
            BlockSupport::refuseTypedLevel (text);
            return;
        }

        // Typing 3.5 writes -3.5, so no level above 0 dB can be entered here.
        setFloatProperty (kPropFaderLevel, (float) -std::abs (*typed), true);
    }
}

void KorvalaAuxFader::fillPopupMenu (VexaKorvalaPopup*, juce::PopupMenu& menu)
{
    if (auto* aux = getMixerObject())
        addDestinationItems (*aux, menu, false);
}

void KorvalaAuxFader::popupMenuItemChosen (VexaKorvalaPopup*, int itemId)
{
    // The item ids are the destination values themselves, as addDestinationItems sets them, so the
    // id needs no mapping.
    setIntPropertyWithoutUndo (kPropOutputDestination, itemId);
}

//==============================================================================
void KorvalaAuxFader::paint (juce::Graphics& g)
{
    // Drawn on the block itself, not by a child component, so it shows only where no child covers
    // it.
    if (scale != nullptr)
        scale->draw (g, auxFaderScaleX);
}

void KorvalaAuxFader::resized()
{
    const auto w = getWidth();

    if (outputCaption != nullptr)
        outputCaption->setBounds (outputCaptionX, outputCaptionY, w - outputCaptionX, outputCaptionHeight);

    if (outputChooser != nullptr)
        outputChooser->setBounds (outputChooserBounds);

    if (hasButtonArtwork (mixerType))
    {
        monoButton.setBounds (monoButtonBounds);
        muteButton.setBounds (muteButtonBounds);
    }

    preButton.setBounds (preButtonBounds);
    postButton.setBounds (auxFaderPostButtonBounds);
    fader.setBounds (auxFaderBounds);
    // The meter areas overlap, the left running from x 37 to 62 and the right from 47 to 72. The
    // right one was added later and so lies in front.
    leftMeter.setBounds (auxFaderLeftMeterBounds);
    rightMeter.setBounds (auxFaderRightMeterBounds);
    peakReadout.setBounds (peakReadoutBounds);
    levelEntry.setBounds (levelEntryBounds);
    // The label keeps the full width of 74 from x 2, which puts its centre at x 39, two pixels
    // right of the block's own.
    nameLabel.setBounds (nameLabelX, auxFaderNameLabelY, w, auxFaderNameLabelHeight);
}
