/*
 * Ties one toggle button to a flag on the input and greys it according to the clock source held by
 * the root object. Attaching listens to both and then runs refresh, which reads both afresh, while
 * propertyChanged works from the value it is handed. A click writes the flag back.
 */
#include "ui/blocks/KorvalaInputSPDIFSRC.h"

#include "ui/blocks/BlockSupport.h"

namespace
{
// The caption spans the top, the enable button sits under it at the centre.
constexpr int spdifSrcBlockWidth = 75, spdifSrcBlockHeight = 39, spdifSrcCaptionHeight = 16;
constexpr int buttonLeftOfCentre = 10, spdifSrcButtonWidth = 21, spdifSrcButtonHeight = 19;
} // namespace

KorvalaInputSPDIFSRC::KorvalaInputSPDIFSRC (DMixer::CMxObject* input)
{
    BlockSupport::styleCaption (label, "SR CONVERT");
    addAndMakeVisible (label);

    // The button flips itself before its listeners are called, so buttonClicked can write the
    // toggle state as the new value.
    enableButton.setClickingTogglesState (true);
    enableButton.setFilmstrip (juce::Filmstrip::fromArtwork ("enable_button.png", 21, 19));
    enableButton.addListener (this);
    addAndMakeVisible (enableButton);

    setSize (spdifSrcBlockWidth, spdifSrcBlockHeight);
    attachToMixerObject (input);
}

KorvalaInputSPDIFSRC::~KorvalaInputSPDIFSRC()
{
    detachFromMixerObject();
    enableButton.removeListener (this);
}

void KorvalaInputSPDIFSRC::resized()
{
    const int width = getWidth();
    label.setBounds (proportionOfWidth (0.5f) - width / 2, 0, width, spdifSrcCaptionHeight);
    // At width 75 the centre rounds to 38, so the button covers x 28 to 49.
    enableButton.setBounds (proportionOfWidth (0.5f) - buttonLeftOfCentre, spdifSrcCaptionHeight, spdifSrcButtonWidth,
                            spdifSrcButtonHeight);
}

void KorvalaInputSPDIFSRC::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);

    if (object != nullptr)
    {
        addPropertyListener (kPropSRCActive);

        if (auto* root = MixerServer::GetRoot())
            addPropertyListener (kPropClockSource, root);
    }

    refresh();
}

void KorvalaInputSPDIFSRC::detachFromMixerObject()
{
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
    refresh();
}

void KorvalaInputSPDIFSRC::refresh()
{
    auto* root = MixerServer::GetRoot();

    // Without an input or a root the button shows off and can't be clicked.
    if (getMixerObject() != nullptr && root != nullptr)
    {
        enableButton.setToggleState (getBoolProperty (kPropSRCActive), juce::dontSendNotification);
        enableButton.setEnabled (root->GetIntValue (kPropClockSource) != spdifClockSource);
    }
    else
    {
        enableButton.setToggleState (false, juce::dontSendNotification);
        enableButton.setEnabled (false);
    }
}

void KorvalaInputSPDIFSRC::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    if (propertyId == kPropClockSource)
    {
        // Clock source 3 shows the button off and greyed without writing the flag, so a change to
        // another source brings the stored state back.
        const bool spdifClock = value.asInt() == spdifClockSource;
        enableButton.setToggleState (getBoolProperty (kPropSRCActive) && ! spdifClock, juce::dontSendNotification);
        enableButton.setEnabled (! spdifClock);
    }
    else if (propertyId == kPropSRCActive)
    {
        enableButton.setToggleState (value.asBool(), juce::dontSendNotification);
    }
}

void KorvalaInputSPDIFSRC::buttonClicked (juce::Button* button)
{
    // State shown from the mixer is set without notification, so only a real click leads to this
    // write.
    if (button == &enableButton)
        setBoolProperty (kPropSRCActive, enableButton.getToggleState(), true);
}
