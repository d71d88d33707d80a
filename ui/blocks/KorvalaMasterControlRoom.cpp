#include "ui/blocks/KorvalaMasterControlRoom.h"

#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "engine/MixerServer.h"
#include "platform/desktop/DesktopIntegration.h"
#include "ui/blocks/MasterSectionSupport.h"
#include "ui/blocks/ShowingWatcher.h"
#include "ui/look/VexaLookAndFeel.h"

using namespace MasterSectionSupport;

namespace
{
constexpr float kLowestLevel = -96.0f;

/** The picture of a monitor source button: the monitor mix, or headphone mix 1 to 4 ("CUE" on mixer type 1). */
juce::String sourceArtwork (int mix, int mixerType)
{
    if (mix == 0)
        return "monitor_source_mon_button.png";

    return juce::String ("monitor_source_") + (mixerType == 1 ? "cue" : "hp") + juce::String (mix) + "_button.png";
}
} // namespace

KorvalaMasterControlRoom::KorvalaMasterControlRoom (DMixer::CMxObject* monitorOutput)
    : meterManager (std::make_unique<KorvalaMeterManager> (findMixerAbove (monitorOutput)))
    , mixerType (mixerTypeAbove (monitorOutput))
{
    styleCaption (sourceCaption);
    addAndMakeVisible (sourceCaption);

    const int headphones = mixerType == 1 ? 4 : 2;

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

    for (int mix = 0; mix <= headphones; ++mix)
        (mix == 0 ? monitorMixButton : *headphoneButtons[mix - 1]).setRadioGroupId (1);

    const std::pair<juce::ImageKnob*, const char*> knobs[] = { { &normalKnob, "monitor_knob.png" },
                                                               { &mutedKnob, "monitor_knob_muted.png" } };

    for (const auto& [knob, artwork] : knobs)
    {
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

    setSize (170, 244);
    attachToMixerObject (monitorOutput);

    showingWatcher = std::make_unique<ShowingWatcher> (*this, [this] (bool) { updateTimer(); });
    updateTimer();
}

KorvalaMasterControlRoom::~KorvalaMasterControlRoom()
{
    stopTimer();
    showingWatcher.reset();
    detachFromMixerObject();
}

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
        normalKnob.setValue (kLowestLevel, juce::dontSendNotification);
        mutedKnob.setValue (kLowestLevel, juce::dontSendNotification);
        showLevel (kLowestLevel);
        muteButton.setToggleState (false, juce::dontSendNotification);
        monoButton.setToggleState (false, juce::dontSendNotification);
    }

    switchKnob();
}

void KorvalaMasterControlRoom::switchKnob()
{
    currentKnob->setVisible (false);
    currentKnob = getMixerObject() != nullptr && getBoolProperty (kPropMute) ? &mutedKnob : &normalKnob;
    currentKnob->setVisible (true);
}

void KorvalaMasterControlRoom::propertyChanged (int propertyId, const void* value, CMxBase*)
{
    switch (propertyId)
    {
        case kPropMute:
            muteButton.setToggleState (CMxValueBuffer::GetInt (value) == 1, juce::dontSendNotification);
            switchKnob();
            break;
        case kPropMixToMono:
            monoButton.setToggleState (CMxValueBuffer::GetInt (value) == 1, juce::dontSendNotification);
            break;
        case kPropMixInSource: showSource (CMxValueBuffer::GetInt (value)); break;
        case kPropCRMonitorLevel: showLevel (CMxValueBuffer::GetFloat (value)); break;
        case kPropCRMonitorLevelTapered:
            normalKnob.setValue (CMxValueBuffer::GetFloat (value), juce::dontSendNotification);
            mutedKnob.setValue (CMxValueBuffer::GetFloat (value), juce::dontSendNotification);
            break;
        case kPropSoloCount: requestSoloCheck(); break;
        default: break;
    }
}

void KorvalaMasterControlRoom::timerCallback()
{
    if (soloCheckPending != 1)
        return;

    soloCheckPending = 0;
    updateTimer();
    auto* root = MixerServer::GetRoot();
    const auto mixers = root != nullptr ? root->NumChildrenOfType (kMixer) : 0;
    bool anySoloed = false;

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
    if (setIntProperty (kPropMixInSource, mix, true) == 0)
        return;

    // The model refuses a source that would feed the monitor back into itself: back to the monitor mix.
    monitorMixButton.setToggleState (true, juce::dontSendNotification);
    setIntProperty (kPropMixInSource, 0, true);

    const auto name = juce::String (mixer != nullptr && mixer->GetIntValue (kPropMixerTypeId) == 1 ? "CUE" : "HP") + " "
                      + juce::String (mix);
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
        setBoolProperty (kPropMute, muteButton.getToggleState(), true);
        switchKnob();
    }
    else if (button == &soloClearButton)
    {
        if (auto* root = MixerServer::GetRoot())
            root->SetBoolValue (kPropSoloClear, true, 0);

        requestSoloCheck();
    }
    else if (button == &clipClearButton)
    {
        meterManager->clearMeters (true, true);
    }
}

void KorvalaMasterControlRoom::sliderValueChanged (juce::Slider* slider)
{
    if (slider == currentKnob && getMixerObject() != nullptr)
        setFloatProperty (kPropCRMonitorLevelTapered, (float) currentKnob->getValue(), true);
}

void KorvalaMasterControlRoom::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    sourceCaption.setBounds (1, 3, w - 2, 10);

    if (getMixerObject() != nullptr)
    {
        if (mixerType == 0 || mixerType == 2)
        {
            monitorMixButton.setBounds (w / 4 - 22, 39, 37, 31);
            headphoneButtons[0]->setBounds (w / 2 - 19, 37, 37, 35);
            headphoneButtons[1]->setBounds ((w / 4) * 3 - 13, 37, 37, 35);
        }
        else if (mixerType == 1)
        {
            monitorMixButton.setBounds (w / 2 - 18, 23, 37, 31);

            for (int i = 0; i < 4; ++i)
                headphoneButtons[i]->setBounds (5 + 41 * i, 56, 37, 35);
        }
    }

    soloClearButton.setBounds (5, h - 39, 37, 31);
    clipClearButton.setBounds (4, h - 78, 37, 35);
    normalKnob.setBounds (w / 2 - 45, 106, 90, 90);
    mutedKnob.setBounds (w / 2 - 45, 106, 90, 90);
    levelReadout.setBounds (w / 2 - 27, 201, 55, 15);
    levelCaption.setBounds (2, 221, w - 2, 10);
    monoButton.setBounds (w - 42, h - 75, 37, 31);
    muteButton.setBounds (w - 42, h - 39, 37, 31);
}
