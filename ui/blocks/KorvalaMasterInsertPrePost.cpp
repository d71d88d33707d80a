#include "ui/blocks/KorvalaMasterInsertPrePost.h"

#include "ui/blocks/MasterSectionSupport.h"

KorvalaMasterInsertPrePost::KorvalaMasterInsertPrePost (DMixer::CMxObject* mixer)
{
    MasterSectionSupport::styleCaption (caption);
    addAndMakeVisible (caption);

    preButton.setClickingTogglesState (true);
    preButton.setFilmstrip (juce::Filmstrip::fromArtwork ("inserts_pre_button.png", 37, 31));
    preButton.addListener (this);
    addAndMakeVisible (preButton);

    postButton.setClickingTogglesState (true);
    postButton.setFilmstrip (juce::Filmstrip::fromArtwork ("inserts_post_animation.png", 37, 31));
    postButton.timerIntervalMs = 95;
    postButton.restartTimer();
    postButton.mouseOverOpacity = 0.78f;
    postButton.tick(); // shows its first picture before the animation's first step
    postButton.addListener (this);
    addAndMakeVisible (postButton);

    const auto rocker = juce::Filmstrip::fromArtwork ("inserts_rocker.png", 55, 35);
    const auto normal = rocker->getFrame (0);
    rockerSwitch.setImages (false, false, false, normal, 1.0f, juce::Colours::transparentBlack, normal, 0.78f,
                            juce::Colours::transparentBlack, rocker->getFrame (1), 1.0f,
                            juce::Colours::transparentBlack, 0.0f);
    rockerSwitch.addListener (this);
    addAndMakeVisible (rockerSwitch);

    setSize (170, 90);
    rockerSwitch.setClickingTogglesState (true);
    attachToMixerObject (mixer);
}

KorvalaMasterInsertPrePost::~KorvalaMasterInsertPrePost()
{
    detachFromMixerObject();
}

void KorvalaMasterInsertPrePost::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);
    addPropertyListener (kPropASIOSendPreInsert);
    refresh();
}

void KorvalaMasterInsertPrePost::detachFromMixerObject()
{
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
    refresh();
}

void KorvalaMasterInsertPrePost::propertyChanged (int propertyId, const void*, CMxBase*)
{
    if (propertyId == kPropASIOSendPreInsert)
        refresh();
}

void KorvalaMasterInsertPrePost::refresh()
{
    // A detached block keeps showing the last state.
    if (getMixerObject() != nullptr)
    {
        preState = getBoolProperty (kPropASIOSendPreInsert);
        preButton.setToggleState (preState, juce::dontSendNotification);
        rockerSwitch.setToggleState (preState, juce::dontSendNotification);

        if (preState)
            postButton.switchOff();
        else
            postButton.switchOn();
    }

    repaint();
}

void KorvalaMasterInsertPrePost::buttonClicked (juce::Button* button)
{
    if (button == &preButton)
        setBoolProperty (kPropASIOSendPreInsert, preButton.getToggleState(), true);
    else if (button == &postButton)
        setBoolProperty (kPropASIOSendPreInsert, ! postButton.getToggleState(), true);
    else if (button == &rockerSwitch)
        setBoolProperty (kPropASIOSendPreInsert, rockerSwitch.getToggleState(), true);
}

void KorvalaMasterInsertPrePost::resized()
{
    const auto p = [this] (float proportion) { return proportionOfWidth (proportion); };
    caption.setBounds (p (0.5f) - p (1.0f) / 2, 7, p (1.0f), 24);
    postButton.setBounds (21, 34, 37, 31);
    rockerSwitch.setBounds (p (0.5f) - 23, 38, 55, 35);
    preButton.setBounds (p (1.0f) - 54, 34, 37, 31);
}
