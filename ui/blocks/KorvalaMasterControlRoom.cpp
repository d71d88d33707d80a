/*
 * Ties the monitor section's buttons and knobs to one mixer output in both directions. User
 * actions reach buttonClicked and sliderValueChanged and are written to the model as properties;
 * changes in the model return through propertyChanged, which updates the controls without sending
 * notifications, so they are not written back. Binding and unbinding redraw the whole state
 * through refresh. Solo state takes a separate path: a changed solo count sets a pending flag, and
 * a later timer tick scans all mixers under the server's root.
 */
#include "ui/blocks/KorvalaMasterControlRoom.h"

#include "model/CMxBase.h"
#include "engine/MixerServer.h"
#include "platform/desktop/DesktopIntegration.h"
#include "ui/blocks/MasterSectionSupport.h"
#include "ui/blocks/ShowingWatcher.h"
#include "ui/look/VexaLookAndFeel.h"
#include "ui/names/HeadphoneNaming.h"

using namespace MasterSectionSupport;

namespace
{
constexpr float kLowestLevel = -96.0f;

constexpr int controlRoomBlockWidth = 170, controlRoomBlockHeight = 244;

// The captions span the block but for a pixel or two at the sides.
constexpr int controlRoomCaptionHeight = 10, sourceCaptionX = 1, sourceCaptionY = 3, levelCaptionX = 2,
              levelCaptionY = 221;

// The source buttons: the monitor mix button is 37 x 31, a headphone or cue mix button 37 x 35. Two headphone
// buttons share the monitor button's row around the centre; four cue buttons make a row below it.
constexpr int sourceButtonWidth = 37, monitorButtonHeight = 31, mixButtonHeight = 35;
// The Y values differ because the pictures differ in height: 39 + 31 / 2 and 37 + 35 / 2 both give
// 54.5, so the buttons share a centre line.
constexpr int headphoneMonitorLeftOfQuarter = 22, headphoneMonitorY = 39, headphoneButtonY = 37;
constexpr int firstHeadphoneLeftOfCentre = 19, secondHeadphoneLeftOfThreeQuarters = 13;
constexpr int cueMonitorLeftOfCentre = 18, cueMonitorY = 23, firstCueX = 5, cueStep = 41, cueButtonY = 56;

// The level knob (the normal and the muted one in the same place) and its read-out, centred.
constexpr int controlRoomKnobSize = 90, controlRoomKnobY = 106;
constexpr int readoutLeftOfCentre = 27, readoutY = 201, readoutWidth = 55, readoutHeight = 15;

// The clear buttons in the bottom left corner, mono above mute in the bottom right one.
constexpr int cornerButtonWidth = 37, cornerButtonHeight = 31, clipClearHeight = 35;
constexpr int soloClearX = 5, clipClearX = 4, clipClearAboveBottom = 78;
constexpr int rightButtonsFromRight = 42, monoAboveBottom = 75, lowestRowAboveBottom = 39;

/** The picture of a monitor source button: the monitor mix, or headphone or cue mix 1 to 4. */
juce::String sourceArtwork (int mix, int mixerType)
{
    if (mix == 0)
        return "monitor_source_mon_button.png";

    // Mix 2 gives monitor_source_cue2_button.png on a mixer with cue names and
    // monitor_source_hp2_button.png otherwise.
    return juce::String ("monitor_source_") + (HeadphoneNaming::usesCueNames (mixerType) ? "cue" : "hp")
           + juce::String (mix) + "_button.png";
}
} // namespace

// All controls are built before binding, because attachToMixerObject runs refresh and resized,
// which use the source buttons and currentKnob. The mixer type is read once and kept: it decides
// how many source buttons exist and later which layout branch resized takes.
KorvalaMasterControlRoom::KorvalaMasterControlRoom (DMixer::CMxObject* monitorOutput)
    : meterManager (std::make_unique<KorvalaMeterManager> (findMixerAbove (monitorOutput)))
    , mixerType (mixerTypeAbove (monitorOutput))
{
    styleCaption (sourceCaption);
    addAndMakeVisible (sourceCaption);

    const int headphones = HeadphoneNaming::usesCueNames (mixerType) ? 4 : 2;

    for (int i = 0; i < headphones; ++i)
        headphoneButtons[i] = std::make_unique<juce::ImageStripButton> ("HP1 source");

    for (int mix = 0; mix <= headphones; ++mix)
    {
        auto& button = mix == 0 ? monitorMixButton : *headphoneButtons[mix - 1];
        button.setClickingTogglesState (true);
        button.setFilmstrip (juce::Filmstrip::fromArtwork (sourceArtwork (mix, mixerType), 34, 31));
        button.addListener (this);
        addAndMakeVisible (button);
    }

    // Radio grouping works between buttons of one parent, so lighting one source puts out the
    // others.
    for (int mix = 0; mix <= headphones; ++mix)
        (mix == 0 ? monitorMixButton : *headphoneButtons[mix - 1]).setRadioGroupId (1);

    const std::pair<juce::ImageKnob*, const char*> knobs[] = { { &normalKnob, "monitor_knob.png" },
                                                               { &mutedKnob, "monitor_knob_muted.png" } };

    for (const auto& [knob, artwork] : knobs)
    {
        // The knobs carry the tapered level from 0 to 1, not decibels. Values snap to the
        // interval, so 0.5 becomes 24 steps, or 0.499992.
        knob->setRange (0.0, 1.0, 0.020833);
        knob->setSliderStyle (juce::Slider::Rotary);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 55, 15);
        knob->addListener (this);
        knob->filmstrip = juce::Filmstrip::fromArtwork (artwork, 90, 90);
        knob->setTextValueSuffix (" dB");
        knob->notifyOnMouseDown = true;
        addChildComponent (*knob);
    }

    levelReadout.setFont (VexaLookAndFeel::getArialFont());
    levelReadout.setJustificationType (juce::Justification::centred);
    levelReadout.setEditable (false, false, false);
    levelReadout.setColour (juce::Label::outlineColourId, juce::Colour (0x66000000));
    levelReadout.setColour (juce::Label::textColourId, VexaLookAndFeel::getHighlightColour());
    levelReadout.setColour (juce::Label::backgroundColourId, juce::Colours::black);
    addAndMakeVisible (levelReadout);

    styleCaption (levelCaption);
    addAndMakeVisible (levelCaption);

    currentKnob = &normalKnob;
    currentKnob->setVisible (true);

    styleBlinkingButton (soloClearButton, "solo_clear_animation.png");
    soloClearButton.addListener (this);
    addAndMakeVisible (soloClearButton);

    clipClearButton.setFilmstrip (juce::Filmstrip::fromArtwork ("clip_clear_button.png", 34, 31));
    clipClearButton.addListener (this);
    addAndMakeVisible (clipClearButton);

    monoButton.setFilmstrip (juce::Filmstrip::fromArtwork ("monitor_mono_button.png", 34, 31));
    muteButton.setFilmstrip (juce::Filmstrip::fromArtwork ("monitor_mute_button.png", 34, 31));

    for (auto* button : { &monoButton, &muteButton })
    {
        button->setClickingTogglesState (true);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // This runs resized while still unbound, which places everything but the source buttons.
    setSize (controlRoomBlockWidth, controlRoomBlockHeight);
    attachToMixerObject (monitorOutput);

    // The check requested while attaching stays pending if the block was not showing yet; this
    // callback starts the timer once it shows. The bool is ignored because updateTimer asks
    // isShowing itself.
    showingWatcher = std::make_unique<ShowingWatcher> (*this, [this] (bool) { updateTimer(); });
    updateTimer();
}

// The watcher's callback uses this block, so it goes before unbinding. Detaching belongs in this
// body, while the meter manager and the controls that refresh writes to still exist.
KorvalaMasterControlRoom::~KorvalaMasterControlRoom()
{
    stopTimer();
    showingWatcher.reset();
    detachFromMixerObject();
}

// Several requests before the next tick merge into one scan. A request made while the block is
// hidden stays pending until the watcher reports a change.
void KorvalaMasterControlRoom::requestSoloCheck()
{
    soloCheckPending = 1;
    updateTimer();
}

// The timer runs while a solo check waits and the block shows, so an idle control room wakes nobody.
void KorvalaMasterControlRoom::updateTimer()
{
    if (soloCheckPending == 1 && isShowing())
    {
        // Calling startTimer on a running timer restarts its countdown, so a quick run of solo
        // changes could keep pushing the check back.
        if (! isTimerRunning())
            startTimer (10);
    }
    else
    {
        stopTimer();
    }
}

//==============================================================================
void KorvalaMasterControlRoom::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);
    mixer = findMixerAbove (object);
    meterManager->attachToMixerObject (mixer);

    for (const auto id :
         { kPropMixInSource, kPropMute, kPropMixToMono, kPropCRMonitorLevelTapered, kPropCRMonitorLevel })
        addPropertyListener (id);

    // Solo Clear reflects the whole server, so the solo count of each mixer under the root is
    // watched, not just that of the mixer above this output.
    if (auto* root = MixerServer::GetRoot())
        for (int i = 0; i < root->NumChildrenOfType (kMixer); ++i)
            if (auto* each = root->FindChild (kMixer, i))
                addPropertyListener (kPropSoloCount, each);

    refresh();
    requestSoloCheck();

    // The source buttons are placed only while bound.
    resized();
}

void KorvalaMasterControlRoom::detachFromMixerObject()
{
    // The base must let go of the object before refresh runs, since refresh picks the empty
    // display by finding getMixerObject null. The solo check still works unbound because it asks
    // the server, not this output.
    removeAllPropertyListeners();
    meterManager->detachFromMixerObject();
    MixerBlockComponent::detachFromMixerObject();
    mixer = nullptr;
    refresh();
    requestSoloCheck();
}

void KorvalaMasterControlRoom::showLevel (float level)
{
    levelReadout.setText (level <= kLowestLevel ? juce::String ("-INF") : oneDecimal (level),
                          juce::dontSendNotification);
}

// Source 0 is the monitor mix and 1 to 4 are headphoneButtons[0] to [3]; -1 matches nothing and
// puts all of them out. The null test covers mixers with two headphone mixes, where the last two
// slots are empty.
void KorvalaMasterControlRoom::showSource (int source)
{
    monitorMixButton.setToggleState (source == 0, juce::dontSendNotification);

    for (int i = 0; i < 4; ++i)
        if (headphoneButtons[i] != nullptr)
            headphoneButtons[i]->setToggleState (source == i + 1, juce::dontSendNotification);
}

void KorvalaMasterControlRoom::refresh()
{
    if (getMixerObject() != nullptr)
    {
        showSource (getIntProperty (kPropMixInSource));
        const auto tapered = (double) getFloatProperty (kPropCRMonitorLevelTapered);
        normalKnob.setValue (tapered, juce::dontSendNotification);
        mutedKnob.setValue (tapered, juce::dontSendNotification);
        showLevel (getFloatProperty (kPropCRMonitorLevel));
        muteButton.setToggleState (getBoolProperty (kPropMute), juce::dontSendNotification);
        monoButton.setToggleState (getBoolProperty (kPropMixToMono), juce::dontSendNotification);
    }
    else
    {
        showSource (-1);
        // The slider clamps this to its range of 0 to 1, so both knobs rest at their minimum.
        normalKnob.setValue (kLowestLevel, juce::dontSendNotification);
        mutedKnob.setValue (kLowestLevel, juce::dontSendNotification);
        showLevel (kLowestLevel);
        muteButton.setToggleState (false, juce::dontSendNotification);
        monoButton.setToggleState (false, juce::dontSendNotification);
    }

    switchKnob();
}

// Mute is read from the model, not from the button. Without a bound object the normal knob is
// shown.
void KorvalaMasterControlRoom::switchKnob()
{
    currentKnob->setVisible (false);
    currentKnob = getMixerObject() != nullptr && getBoolProperty (kPropMute) ? &mutedKnob : &normalKnob;
    currentKnob->setVisible (true);
}

void KorvalaMasterControlRoom::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    switch (propertyId)
    {
        // The knob swap reads the property again instead of using the value passed in, so it
        // counts on the model already holding the new state when listeners are called.
        case kPropMute:
            muteButton.setToggleState (value.asBool(), juce::dontSendNotification);
            switchKnob();
            break;
        case kPropMixToMono: monoButton.setToggleState (value.asBool(), juce::dontSendNotification); break;
        case kPropMixInSource: showSource (value.asInt()); break;
        // The read-out follows this property and the knobs follow the tapered one, so a level
        // change needs both notifications to show fully.
        case kPropCRMonitorLevel: showLevel (value.asFloat()); break;
        case kPropCRMonitorLevelTapered:
            normalKnob.setValue (value.asFloat(), juce::dontSendNotification);
            mutedKnob.setValue (value.asFloat(), juce::dontSendNotification);
            break;
        // One mixer's count says nothing about the others, so the value is ignored and a scan of
        // all is requested.
        case kPropSoloCount: requestSoloCheck(); break;
        default: break;
    }
}

void KorvalaMasterControlRoom::timerCallback()
{
    if (soloCheckPending != 1)
        return;

    // The flag is cleared first so that updateTimer finds no work left and stops the timer; in the
    // other order it would keep ticking.
    soloCheckPending = 0;
    updateTimer();
    auto* root = MixerServer::GetRoot();
    const auto mixers = root != nullptr ? root->NumChildrenOfType (kMixer) : 0;
    bool anySoloed = false;

    // One mixer with a non-zero count is enough to end the scan. Without a root there are 0
    // mixers, and the animation is switched off.
    for (int i = 0; i < mixers && ! anySoloed; ++i)
        if (auto* each = root->FindChild (kMixer, i))
            anySoloed = each->GetIntValue (kPropSoloCount) != 0;

    if (anySoloed)
        soloClearButton.switchOn();
    else
        soloClearButton.switchOff();
}

//==============================================================================
void KorvalaMasterControlRoom::chooseHeadphoneSource (int mix)
{
    // A result of 0 means the model took the source; anything else is treated as a refusal.
    if (setIntProperty (kPropMixInSource, mix, true) == 0)
        return;

    // The model refuses a source that would feed the monitor back into itself: back to the monitor mix.
    monitorMixButton.setToggleState (true, juce::dontSendNotification);
    // Button and model are both back on the monitor mix before the alert is shown.
    setIntProperty (kPropMixInSource, 0, true);

    const auto cue = mixer != nullptr && HeadphoneNaming::usesCueNames (mixer->GetIntValue (kPropMixerTypeId));
    const auto name = juce::String (cue ? "CUE" : "HP") + " " + juce::String (mix);
    DesktopIntegration::showNativeAlert ("Source Routing Error",
                                         "Unable to route " + name + " to MON output, as " + name
                                             + " is currently monitoring MON, and thus a feedback loop would be "
                                               "created.");
}

void KorvalaMasterControlRoom::buttonClicked (juce::Button* button)
{
    if (button == &monitorMixButton)
    {
        setIntProperty (kPropMixInSource, 0, true);
        return;
    }

    for (int i = 0; i < 4; ++i)
    {
        // Empty slots hold null and cannot match the clicked button.
        if (button == headphoneButtons[i].get())
        {
            chooseHeadphoneSource (i + 1);
            return;
        }
    }

    if (button == &monoButton)
    {
        setBoolProperty (kPropMixToMono, monoButton.getToggleState(), true);
    }
    else if (button == &muteButton)
    {
        // The click has already flipped the button, so this writes the new state; the knob is then
        // chosen by what the model holds.
        setBoolProperty (kPropMute, muteButton.getToggleState(), true);
        switchKnob();
    }
    else if (button == &soloClearButton)
    {
        // The clear goes to the root rather than to the bound output. The animation is not stopped
        // directly: the check reads the counts again and decides.
        if (auto* root = MixerServer::GetRoot())
            (void) root->SetBoolValue (kPropSoloClear, true, 0);

        requestSoloCheck();
    }
    else if (button == &clipClearButton)
    {
        meterManager->clearMeters (true, true);
    }
}

void KorvalaMasterControlRoom::sliderValueChanged (juce::Slider* slider)
{
    // Both knobs report here, but the hidden one is ignored. The other knob and the read-out are
    // not set here; they follow through propertyChanged.
    if (slider == currentKnob && getMixerObject() != nullptr)
        setFloatProperty (kPropCRMonitorLevelTapered, (float) currentKnob->getValue(), true);
}

void KorvalaMasterControlRoom::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    sourceCaption.setBounds (sourceCaptionX, sourceCaptionY, w - 2 * sourceCaptionX, controlRoomCaptionHeight);

    if (getMixerObject() != nullptr)
    {
        // Both branches use the buttons without a null test, which holds because the constructor
        // made four with cue names and two otherwise, from the same mixerType.
        if (HeadphoneNaming::usesHeadphoneNames (mixerType))
        {
            // With a width of 170, w / 4 rounds down to 42, so the three buttons start at 20, 66
            // and 113.
            monitorMixButton.setBounds (w / 4 - headphoneMonitorLeftOfQuarter, headphoneMonitorY, sourceButtonWidth,
                                        monitorButtonHeight);
            headphoneButtons[0]->setBounds (w / 2 - firstHeadphoneLeftOfCentre, headphoneButtonY, sourceButtonWidth,
                                            mixButtonHeight);
            headphoneButtons[1]->setBounds ((w / 4) * 3 - secondHeadphoneLeftOfThreeQuarters, headphoneButtonY,
                                            sourceButtonWidth, mixButtonHeight);
        }
        else if (HeadphoneNaming::usesCueNames (mixerType))
        {
            monitorMixButton.setBounds (w / 2 - cueMonitorLeftOfCentre, cueMonitorY, sourceButtonWidth,
                                        monitorButtonHeight);

            // The four buttons start at 5, 46, 87 and 128, and the last ends at 165, within the
            // width of 170.
            for (int i = 0; i < 4; ++i)
                headphoneButtons[i]->setBounds (firstCueX + cueStep * i, cueButtonY, sourceButtonWidth,
                                                mixButtonHeight);
        }
    }

    soloClearButton.setBounds (soloClearX, h - lowestRowAboveBottom, cornerButtonWidth, cornerButtonHeight);
    clipClearButton.setBounds (clipClearX, h - clipClearAboveBottom, cornerButtonWidth, clipClearHeight);
    // Both knobs share the same bounds, so the swap in switchKnob does not shift the picture: 85 -
    // 45 puts them at x 40.
    normalKnob.setBounds (w / 2 - controlRoomKnobSize / 2, controlRoomKnobY, controlRoomKnobSize, controlRoomKnobSize);
    mutedKnob.setBounds (w / 2 - controlRoomKnobSize / 2, controlRoomKnobY, controlRoomKnobSize, controlRoomKnobSize);
    levelReadout.setBounds (w / 2 - readoutLeftOfCentre, readoutY, readoutWidth, readoutHeight);
    levelCaption.setBounds (levelCaptionX, levelCaptionY, w - levelCaptionX, controlRoomCaptionHeight);
    monoButton.setBounds (w - rightButtonsFromRight, h - monoAboveBottom, cornerButtonWidth, cornerButtonHeight);
    muteButton.setBounds (w - rightButtonsFromRight, h - lowestRowAboveBottom, cornerButtonWidth, cornerButtonHeight);
}
