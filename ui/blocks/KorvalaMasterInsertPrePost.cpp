/*
 * Keeps three buttons in step with one boolean property of the bound mixer. A click on one of them
 * writes the property, and refresh(), run on attaching and on each notification of that property,
 * brings all three in line with the stored value. The Pre button and the rocker carry the value as
 * it is, the Post button its inverse.
 */
#include "ui/blocks/KorvalaMasterInsertPrePost.h"

#include "ui/blocks/MasterSectionSupport.h"

namespace
{
constexpr int insertPrePostBlockWidth = 170, insertPrePostBlockHeight = 90;

// The caption spans the block; the Post button stands at the left, the Pre button at the right and the rocker
// switch between them, a little left of the middle.
constexpr int captionY = 7, insertPrePostCaptionHeight = 24;
const juce::Rectangle<int> insertPrePostPostButtonBounds { 21, 34, 37, 31 };
constexpr int rockerLeftOfCentre = 23, rockerY = 38, rockerWidth = 55, rockerHeight = 35;
constexpr int preButtonRightGap = 54, preButtonY = 34, preButtonWidth = 37, preButtonHeight = 31;
} // namespace

KorvalaMasterInsertPrePost::KorvalaMasterInsertPrePost (DMixer::CMxObject* mixer)
{
    MasterSectionSupport::styleCaption (caption);
    addAndMakeVisible (caption);

    preButton.setClickingTogglesState (true);
    preButton.setFilmstrip (juce::Filmstrip::fromArtwork ("inserts_pre_button.png", 37, 31));
    preButton.addListener (this);
    addAndMakeVisible (preButton);

    MasterSectionSupport::styleBlinkingButton (postButton, "inserts_post_animation.png");
    postButton.addListener (this);
    addAndMakeVisible (postButton);

    // Frame 0 serves as the normal image and, at 0.78 opacity, as the hover image. Frame 1 is the
    // pressed image, which juce::ImageButton also draws while the button is toggled on, so the
    // rocker stays tipped while Pre is set.
    const auto rocker = juce::Filmstrip::fromArtwork ("inserts_rocker.png", 55, 35);
    const auto normal = rocker->getFrame (0);
    rockerSwitch.setImages (false, false, false, normal, 1.0f, juce::Colours::transparentBlack, normal, 0.78f,
                            juce::Colours::transparentBlack, rocker->getFrame (1), 1.0f,
                            juce::Colours::transparentBlack, 0.0f);
    rockerSwitch.addListener (this);
    addAndMakeVisible (rockerSwitch);

    setSize (insertPrePostBlockWidth, insertPrePostBlockHeight);
    // Without this a click would leave the rocker's toggle state alone, and buttonClicked() would
    // write the old value back.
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

void KorvalaMasterInsertPrePost::propertyChanged (int propertyId, const CMxPropertyValue&, CMxBase*)
{
    // The delivered value is ignored; refresh() reads the property again, so attaching and
    // notifications share one path.
    if (propertyId == kPropASIOSendPreInsert)
        refresh();
}

void KorvalaMasterInsertPrePost::refresh()
{
    // A detached block keeps showing the last state.
    if (getMixerObject() != nullptr)
    {
        // The toggles are set without notification, otherwise showing the value would call
        // buttonClicked() and write it again.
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
    // Pre and the rocker have flipped before this call, so with the property false, a click on Pre
    // writes true. Post stands for the opposite value, hence the negation.
    if (button == &preButton)
        setBoolProperty (kPropASIOSendPreInsert, preButton.getToggleState(), true);
    else if (button == &postButton)
        setBoolProperty (kPropASIOSendPreInsert, ! postButton.getToggleState(), true);
    else if (button == &rockerSwitch)
        setBoolProperty (kPropASIOSendPreInsert, rockerSwitch.getToggleState(), true);
}

void KorvalaMasterInsertPrePost::resized()
{
    caption.setBounds (0, captionY, getWidth(), insertPrePostCaptionHeight);
    postButton.setBounds (insertPrePostPostButtonBounds);
    // At the width of 170 the rocker starts at 85 - 23 = 62 and the Pre button at 170 - 54 = 116.
    rockerSwitch.setBounds (proportionOfWidth (0.5f) - rockerLeftOfCentre, rockerY, rockerWidth, rockerHeight);
    preButton.setBounds (getWidth() - preButtonRightGap, preButtonY, preButtonWidth, preButtonHeight);
}
