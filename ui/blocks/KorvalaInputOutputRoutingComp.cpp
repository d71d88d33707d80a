/*
 * Shows an input's output destination in a chooser and writes the user's pick back to the input.
 * The constructor builds the widgets and then attaches; after that, a change of a listened
 * property simply runs refresh, which reads everything again. The menu is filled from the mixer's
 * own description of the destination property, and its item ids are the destination values, so
 * popupMenuItemChosen can store an id directly. For one mixer type the widgets are never made, and
 * a null chooser marks that state.
 */
#include "ui/blocks/KorvalaInputOutputRoutingComp.h"

#include "ui/blocks/BlockSupport.h"
#include "ui/blocks/VexaMultiLineCustomPopupItem.h"
#include "ui/names/ChannelNames.h"

#include <cstdlib>

namespace
{
// The caption spans the top; the chooser under it is most of the block wide, a pixel left of the centre.
constexpr int outputRoutingBlockWidth = 74, outputRoutingBlockHeight = 36, outputRoutingCaptionHeight = 16,
              outputRoutingChooserHeight = 19;
constexpr float outputRoutingChooserShareOfWidth = 0.96f;
} // namespace

KorvalaInputOutputRoutingComp::KorvalaInputOutputRoutingComp (DMixer::CMxObject* input)
{
    // Leaves caption and chooser null and the block unsized and unattached. resized,
    // attachToMixerObject and refresh test chooser before they touch either widget.
    if (BlockSupport::parentMixerType (input) == kMixerTypeM64)
        return;

    caption = std::make_unique<juce::Label> ("label");
    BlockSupport::styleCaption (*caption, "OUTPUT");
    addAndMakeVisible (*caption);

    chooser = std::make_unique<VexaKorvalaPopup> ("Send Destination Selector");
    chooser->setTextTopInset (0);
    chooser->setTextXOffset (1);
    chooser->setJustificationType (juce::Justification::centred);
    chooser->setFilmstrip (juce::Filmstrip::fromArtwork ("routing_chooser_plate.png", 68, 20), 4);
    chooser->listener = this;
    chooser->getComboLookAndFeel().setColour (juce::PopupMenu::headerTextColourId, juce::Colour (170, 170, 170));
    // Read before refresh can recolour the text, so that there is a normal colour to go back to
    // after a mirrored destination.
    defaultTextColour = chooser->findColour (juce::ComboBox::textColourId);
    addAndMakeVisible (*chooser);

    // The size is set once both widgets exist, because it triggers resized, which tests only
    // chooser but also uses caption.
    setSize (outputRoutingBlockWidth, outputRoutingBlockHeight);
    attachToMixerObject (input);
}

KorvalaInputOutputRoutingComp::~KorvalaInputOutputRoutingComp()
{
    detachFromMixerObject();
}

void KorvalaInputOutputRoutingComp::resized()
{
    if (chooser == nullptr)
        return;

    const int width = getWidth();
    // With a width of 74 this is 71, so the chooser starts at 37 - 35 - 1 = 1 and ends at 72.
    const int chooserWidth = proportionOfWidth (outputRoutingChooserShareOfWidth);
    caption->setBounds (proportionOfWidth (0.5f) - width / 2, 0, width, outputRoutingCaptionHeight);
    chooser->setBounds (proportionOfWidth (0.5f) - chooserWidth / 2 - 1, outputRoutingCaptionHeight, chooserWidth,
                        outputRoutingChooserHeight);
}

void KorvalaInputOutputRoutingComp::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);

    if (object != nullptr && chooser != nullptr)
    {
        addPropertyListener (kPropStereo);
        addPropertyListener (kPropOutputDestination);
        addPropertyListener (kPropDirectOutputMonitorMixEnable);

        // The sample rate belongs to the root object, not to the input, so the root has to be
        // named as the source.
        if (auto* root = MixerServer::GetRoot())
            addPropertyListener (kPropSampleRate, root);

        attachToCROutput (this);
    }

    refresh();
}

void KorvalaInputOutputRoutingComp::detachFromMixerObject()
{
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
    detachFromCROutput();
    refresh();
}

void KorvalaInputOutputRoutingComp::mixerObjectDestroyed (DMixer::CMxObject* object)
{
    // The object going away may be the CR output and not the bound input, so that link is dropped
    // first; the base class is told in either case.
    if (object == getCROutput())
        detachFromCROutput();

    MixerBlockComponent::mixerObjectDestroyed (object);
}

void KorvalaInputOutputRoutingComp::propertyChanged (int, const CMxPropertyValue&, CMxBase*)
{
    // Id and value are ignored because refresh reads all it shows. A newly listened property needs
    // no branch here.
    refresh();
}

void KorvalaInputOutputRoutingComp::refresh()
{
    // With no object bound nothing is written, so the chooser keeps the text it last had.
    if (getMixerObject() == nullptr || chooser == nullptr)
        return;

    const int destination = getIntProperty (kPropOutputDestination);
    auto* root = MixerServer::GetRoot();
    // Without a root the rate counts as 0, which keeps the chooser enabled below.
    const int sampleRate = root != nullptr ? root->GetIntValue (kPropSampleRate) : 0;

    // The limit is exclusive: at 96000 the destination still shows, while 176400 gives the dash.
    if (sampleRate > 96000)
    {
        chooser->setEnabled (false);
        chooser->setText ("-", juce::dontSendNotification);
    }
    else
    {
        // The name depends on the mixer type and on the stereo flag as well as on the destination,
        // which is why attachToMixerObject listens to kPropStereo too.
        const int mixerType = BlockSupport::mixerTypeAbove (getMixerObject());
        chooser->setText (getOutputDestinationName (mixerType, getBoolProperty (kPropStereo), destination, false),
                          juce::dontSendNotification);
        chooser->setEnabled (true);
    }

    // Set on every pass, in both directions; otherwise the mirrored colour would stay after a
    // change to an ordinary destination.
    chooser->setColour (juce::ComboBox::textColourId,
                        isMirroredDestination (destination) ? getMirroredItemColour() : defaultTextColour);
}

void KorvalaInputOutputRoutingComp::fillPopupMenu (VexaKorvalaPopup*, juce::PopupMenu& menu)
{
    auto* input = BlockSupport::asBase (getMixerObject());

    if (input == nullptr)
        return;

    const bool mirrorsToMonitor = getBoolProperty (kPropDirectOutputMonitorMixEnable);
    const int destination = getIntProperty (kPropOutputDestination);

    char* description = nullptr;

    // The text is handed over to this method, which releases it with std::free below. Starting
    // from null keeps that call harmless when no description comes back.
    if (input->GetPropertyDescription (kPropOutputDestination, &description) == kMxSuccess && description != nullptr)
    {
        const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (description));

        // Text that doesn't parse, or has no "values" array, gives a null pointer and no
        // destinations, but the items after the loop are still added. The array is kept alive by
        // parsed, so parsed must outlive the loop.
        if (const auto* values = parsed.getProperty ("values", {}).getArray())
        {
            for (const auto& row : *values)
            {
                const int value = row.getProperty ("Value", 0);
                auto name = row.getProperty ("Name", {}).toString();
                // A row that says nothing about "Enabled" counts as enabled.
                bool enabled = row.hasProperty ("Enabled") ? (bool) row.getProperty ("Enabled", true) : true;

                // JUCE menus use 0 for "nothing chosen", so 0 can't serve as an item id.
                if (value == 0 || name.isEmpty())
                    continue;

                // Only the current destination can get the suffix. It stays ticked but can't be
                // picked again.
                if (value == destination && isMirroredDestination (destination))
                {
                    name << " (Mirrors Monitor)";
                    enabled = false;
                }

                menu.addItem (value, name, enabled, value == destination);
            }
        }
    }

    std::free (description);

    // A destination of -1 means the input has no direct output, so there is nothing to mirror and
    // the item is left out.
    if (destination != -1)
    {
        menu.addSeparator();
        menu.addItem (mirrorToMonitorItem, "Mirror to Monitor", true, mirrorsToMonitor);
    }

    menu.addSeparator();
    menu.addCustomItem (routesAvailableItem, std::make_unique<VexaMultiLineCustomPopupItem> (getRoutesAvailableText()));
}

void KorvalaInputOutputRoutingComp::popupMenuItemChosen (VexaKorvalaPopup*, int itemId)
{
    if (itemId == mirrorToMonitorItem)
    {
        // Flips the flag and leaves the destination alone.
        setBoolPropertyWithoutUndo (kPropDirectOutputMonitorMixEnable,
                                    ! getBoolProperty (kPropDirectOutputMonitorMixEnable));
        return;
    }

    // Leaving -1 turns mirroring on before the destination is written, so the input stays in the
    // monitor mix when it first gets a direct output. A later move from one direct output to
    // another keeps whatever the user has set.
    if (getIntProperty (kPropOutputDestination) == -1)
        setBoolPropertyWithoutUndo (kPropDirectOutputMonitorMixEnable, true);

    setIntPropertyWithoutUndo (kPropOutputDestination, itemId);
}

int KorvalaInputOutputRoutingComp::countRoutedInputs()
{
    auto* mixer = BlockSupport::mixerAbove (getMixerObject());

    if (mixer == nullptr)
        return 0;

    int routed = 0;

    // The bound input is counted along with its siblings.
    for (int i = 0; i < mixer->NumChildrenOfType (kInput); ++i)
        if (auto* input = mixer->FindChild (kInput, i))
            if (input->GetIntValue (kPropOutputDestination) != -1)
                ++routed;

    return routed;
}

juce::String KorvalaInputOutputRoutingComp::getRoutesAvailableText()
{
    const int routed = countRoutedInputs();
    // An odd mono route uses up a whole pair, hence the rounding up: 3 routed inputs leave 8 - 3 =
    // 5 mono and 4 - 2 = 2 stereo. The lower bound of 0 keeps 9 routed inputs from showing -1.
    return "Routes Available:\n" + juce::String (juce::jmax (0, 8 - routed)) + " Mono or "
           + juce::String (juce::jmax (0, 4 - (routed + 1) / 2)) + " Stereo";
}
