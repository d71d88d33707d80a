/*
 * Lets the user choose what a headphone or cue output carries (the monitor mix or its own mix),
 * whether it is mono, and which destination it goes to. The mixer type and routing kind given at
 * construction fix the pictures, caption and layout. Clicks and menu choices are written to the
 * bound output as properties, and changes come back through propertyChanged, which updates one
 * button or runs refresh. Besides its own output the block keeps a link to a second one, reached
 * through getCROutput, and drops it on detaching or when that object is destroyed.
 */
#include "ui/blocks/KorvalaMasterCueRoutingComp.h"

#include "platform/prompt/PromptService.h"
#include "ui/blocks/MasterSectionSupport.h"
#include "ui/names/ChannelNames.h"
#include "ui/names/HeadphoneNaming.h"

using namespace MasterSectionSupport;

namespace
{
/** Where the parts sit: the tall block of a headphone output has its destination chooser ("MIRROR TO") under the
    source buttons; the short block of a cue output has the chooser under the caption, left of the buttons. */
struct Layout
{
    int width, height;
    juce::Rectangle<int> mirrorCaption, chooser, cueSourceButton, monitorSourceButton, monoButton;
};

// The tall block's caption is centred on the block.
constexpr int tallCaptionWidth = 100, tallCaptionHeight = 20;

// The mirror caption starts outside the block at -18 and ends at 82, exactly where the chooser
// begins; being right-justified, its text sits against the chooser.
const Layout tallLayout {
    172, 92, { -18, 65, 100, 20 }, { 82, 66, 69, 18 }, { 21, 23, 37, 31 }, { 68, 23, 37, 31 }, { 116, 23, 37, 30 }
};
// The empty first rectangle leaves the mirror caption without a size, so it does not appear. The
// mono button ends at 135 + 37 = 172, the full block width.
const Layout shortLayout { 172, 46, {}, { 3, 17, 52, 20 }, { 60, 5, 37, 31 }, { 97, 6, 37, 31 }, { 135, 6, 37, 30 } };
const juce::Rectangle<int> shortCaption { 2, 0, 52, 20 };

/** The picture of the cue-source button: the headphone or cue mix it carries, in its mixer family's naming. */
juce::String cueSourceArtwork (int routingKind, int mixerType)
{
    // Kinds count from 0, so kind 0 gives hp1 or cue1 and kind 2 gives cue3. From kind 2 on the
    // cue picture is used whatever the mixer type. The lower kinds on an M64 get an empty name,
    // for which the constructor sets no filmstrip.
    if (routingKind >= 2)
        return "cue_source_cue" + juce::String (routingKind + 1) + "_button.png";

    if (mixerType == kMixerTypeM64)
        return {};

    return juce::String ("cue_source_") + (HeadphoneNaming::usesCueNames (mixerType) ? "cue" : "hp")
           + juce::String (routingKind + 1) + "_button.png";
}
} // namespace

KorvalaMasterCueRoutingComp::KorvalaMasterCueRoutingComp (DMixer::CMxObject* output, int kind,
                                                          const juce::String& prefix, const juce::String& suffix)
    : routingKind (kind)
    , mixerType (mixerTypeAbove (output))
{
    const auto text = prefix + suffix + (mixerType == kMixerTypeTalvern ? " SOURCE" : "");
    caption.setName (text);
    caption.setText (text, juce::dontSendNotification);
    styleCaption (caption);
    addAndMakeVisible (caption);

    styleCaption (mirrorCaption);
    mirrorCaption.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (mirrorCaption);

    chooser.setTextXOffset (1);
    chooser.setTextTopInset (0);
    chooser.setJustificationType (juce::Justification::centred);
    chooser.setFilmstrip (HeadphoneNaming::usesCueNames (mixerType)
                              ? juce::Filmstrip::fromArtwork ("cue_chooser_plate_small.png", 52, 20)
                              : juce::Filmstrip::fromArtwork ("cue_chooser_plate.png", 69, 20),
                          8);
    chooser.listener = this;
    addAndMakeVisible (chooser);
    // Remembered before attaching, because refresh may recolour the text for a mirrored
    // destination and needs this colour to go back.
    chooserTextColour = chooser.findColour (juce::ComboBox::textColourId);

    if (const auto artwork = cueSourceArtwork (routingKind, mixerType); artwork.isNotEmpty())
        cueSourceButton.setFilmstrip (juce::Filmstrip::fromArtwork (artwork, 37, 31));

    monitorSourceButton.setFilmstrip (juce::Filmstrip::fromArtwork ("cue_source_mon_button.png", 37, 31));
    monoButton.setFilmstrip (juce::Filmstrip::fromArtwork ("cue_mono_button.png", 37, 30));

    for (auto* button : { &cueSourceButton, &monitorSourceButton, &monoButton })
    {
        button->setClickingTogglesState (true);
        button->addListener (this);
        addAndMakeVisible (*button);
    }

    // The layout depends on mixerType alone, so resized can place the parts here before anything
    // is bound. A type with neither naming is given no size, and resized places nothing for it.
    if (HeadphoneNaming::usesHeadphoneNames (mixerType))
        setSize (tallLayout.width, tallLayout.height);
    else if (HeadphoneNaming::usesCueNames (mixerType))
        setSize (shortLayout.width, shortLayout.height);

    attachToMixerObject (output);
}

KorvalaMasterCueRoutingComp::~KorvalaMasterCueRoutingComp()
{
    detachFromMixerObject();
}

void KorvalaMasterCueRoutingComp::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);

    for (const auto id : { kPropMixToMono, kPropMixInSource, kPropOutputDestination })
        addPropertyListener (id);

    attachToCROutput (this);
    refresh();
}

void KorvalaMasterCueRoutingComp::detachFromMixerObject()
{
    // The base has to drop the object before refresh, which shows the empty state when
    // getMixerObject is null.
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
    detachFromCROutput();
    refresh();
}

void KorvalaMasterCueRoutingComp::mixerObjectDestroyed (DMixer::CMxObject* object)
{
    // The dying object may be the second output rather than the bound one, so that link is checked
    // first; the base is told in either case.
    if (object == getCROutput())
        detachFromCROutput();

    MixerBlockComponent::mixerObjectDestroyed (object);
}

// The sources are numbered 0 and 2 here. Any other value, such as the -1 used when unbound, lights
// neither button.
void KorvalaMasterCueRoutingComp::showSource (int source)
{
    monitorSourceButton.setToggleState (source == 0, juce::dontSendNotification);
    cueSourceButton.setToggleState (source == 2, juce::dontSendNotification);
}

void KorvalaMasterCueRoutingComp::refresh()
{
    if (getMixerObject() == nullptr)
    {
        chooser.setSelectedId (0, juce::dontSendNotification);
        chooser.setText ({}, juce::dontSendNotification);
        monoButton.setToggleState (false, juce::dontSendNotification);
        showSource (-1);
        return;
    }

    monoButton.setToggleState (getBoolProperty (kPropMixToMono), juce::dontSendNotification);
    showSource (getIntProperty (kPropMixInSource));

    // The shown name is worked out from the property, with -1 reading None, and not from a
    // selected item id.
    const auto destination = getIntProperty (kPropOutputDestination);
    const auto text = destination == -1
                          ? juce::String ("None")
                          : getOutputDestinationName (mixerType, getBoolProperty (kPropStereo), destination,
                                                      HeadphoneNaming::usesCueNames (mixerType));
    chooser.setEnabled (true);
    chooser.setText (text, juce::dontSendNotification);
    chooser.setColour (juce::ComboBox::textColourId,
                       isMirroredDestination (destination) ? getMirroredItemColour() : chooserTextColour);
}

void KorvalaMasterCueRoutingComp::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    switch (propertyId)
    {
        case kPropMixToMono: monoButton.setToggleState (value.asBool(), juce::dontSendNotification); break;
        case kPropMixInSource: showSource (value.asInt()); break;
        case kPropOutputDestination:
        // Name and text colour of the chooser are worked out together in refresh, so both
        // properties run all of it.
        case kPropCRToSPDIF: refresh(); break;
        default: break;
    }
}

// The buttons are not in a radio group and toggle independently, so showSource follows the write
// to put the other one out.
void KorvalaMasterCueRoutingComp::chooseSource (int source)
{
    if (source == 2)
    {
        setIntProperty (kPropMixInSource, 2, true);
        showSource (2);
        return;
    }

    // A result of 0 means the model accepted the monitor mix.
    if (setIntProperty (kPropMixInSource, 0, true) == 0)
    {
        showSource (0);
        return;
    }

    // The model refuses the monitor mix while the monitor listens to this output's mix: stay on the cue mix.
    showSource (2);
    setIntProperty (kPropMixInSource, 2, true);
    PromptService::get().showMessage (PromptService::Icon::warning, "Source Routing Error",
                                      "Unable to route MON to Headphone output, as MON is currently monitoring "
                                      "Headphone, and thus a feedback loop would be created.");
}

// The button has already flipped when this runs. Clicking the monitor button while unlit asks for
// 0; clicking it while lit turns it off and asks for 2, the other source. The cue button works the
// other way round, so a click never asks for no source.
void KorvalaMasterCueRoutingComp::buttonClicked (juce::Button* button)
{
    if (button == &monoButton)
        setBoolProperty (kPropMixToMono, monoButton.getToggleState(), true);
    else if (button == &monitorSourceButton)
        chooseSource (monitorSourceButton.getToggleState() ? 0 : 2);
    else if (button == &cueSourceButton)
        chooseSource (cueSourceButton.getToggleState() ? 2 : 0);
}

void KorvalaMasterCueRoutingComp::fillPopupMenu (VexaKorvalaPopup*, juce::PopupMenu& menu)
{
    if (auto* output = getMixerObject())
        addDestinationItems (*output, menu, true);
}

void KorvalaMasterCueRoutingComp::popupMenuItemChosen (VexaKorvalaPopup*, int itemId)
{
    // The item id is written as the destination value itself, so the menu's ids must be
    // destination numbers. The chooser's text is updated when the change returns through
    // propertyChanged.
    setIntPropertyWithoutUndo (kPropOutputDestination, itemId);
}

void KorvalaMasterCueRoutingComp::resized()
{
    const Layout* layout = nullptr;

    if (HeadphoneNaming::usesHeadphoneNames (mixerType))
    {
        layout = &tallLayout;
        // With a width of 172 this gives 86 - 50, so the caption starts at x 36.
        caption.setBounds (getWidth() / 2 - tallCaptionWidth / 2, 0, tallCaptionWidth, tallCaptionHeight);
    }
    else if (HeadphoneNaming::usesCueNames (mixerType))
    {
        layout = &shortLayout;
        caption.setBounds (shortCaption);
    }

    if (layout == nullptr)
        return;

    mirrorCaption.setBounds (layout->mirrorCaption);
    chooser.setBounds (layout->chooser);
    cueSourceButton.setBounds (layout->cueSourceButton);
    monitorSourceButton.setBounds (layout->monitorSourceButton);
    monoButton.setBounds (layout->monoButton);
}
