/*
 * Builds one strip per input and one link button per two strips, binds them to the inputs of one
 * mixer or, under mix merge, of every mixer, and places the enabled ones from left to right.
 * Building leaves the children hidden and ends by attaching; a separate layout pass shows and
 * names them, and property changes from the root and the inputs lead back into that pass. Strips,
 * buttons and inputs are matched by position alone: strips 2k and 2k + 1 share button k, so the
 * arrays must keep their order.
 */
#include "ui/window/InputSectionComponent.h"

#include "engine/MixerServer.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxRoot.h"
#include "mixer/devices/MixerAvailability.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/widgets/Filmstrip.h"
#include "ui/window/InputStripComponent.h"
#include "platform/text/XmlNumber.h"

#include <iterator>

namespace
{
// The cast gives access to FindMixerByHwID; null without a root or when the root is of another
// class.
CMxRoot* getRootObject()
{
    return dynamic_cast<CMxRoot*> (MixerServer::GetRoot());
}

// A missing root reads as 0, so callers can't tell it from a property that is 0.
int rootInt (int propertyId)
{
    auto* root = MixerServer::GetRoot();
    return root != nullptr ? root->GetIntValue (propertyId) : 0;
}

/** The non-null mixers of the root in child order. */
juce::Array<CMxBase*> allMixers()
{
    juce::Array<CMxBase*> mixers;

    if (auto* root = MixerServer::GetRoot())
        for (int i = 0; i < root->NumChildrenOfType (kMixer); ++i)
            if (auto* mixer = root->FindChild (kMixer, i))
                mixers.add (mixer);

    return mixers;
}

// Skips empty child slots as buildStrips does, so the count agrees with the strips made.
int countInputs (CMxBase* mixer)
{
    int count = 0;

    if (mixer != nullptr)
        for (int i = 0; i < mixer->NumChildrenOfType (kInput); ++i)
            if (mixer->FindChild (kInput, i) != nullptr)
                ++count;

    return count;
}

/** The text of a name up to its first blank. */
juce::String firstWord (const juce::String& name)
{
    return name.upToFirstOccurrenceOf (" ", false, false);
}

// One I/O group of a unit. The filter index is a position in the view filters, so it must follow
// the order in which rebuildViewFilters adds the names for that unit; the I/O type is the one
// whose channel count limits the group.
struct Group
{
    const char* name;
    int filterIndex;
    int ioType;
};
} // namespace

// The filter set starts empty rather than null because rebuildViewFilters reads the old set before
// it replaces it.
InputSectionComponent::InputSectionComponent (DMixer::CMxObject* mixer)
    : MixerBlockComponent (mixer)
    , viewFilters (std::make_unique<KorvalaViewFilterManager>())
{
    listenToRoot();
}

InputSectionComponent::~InputSectionComponent()
{
    // Listeners go first, so that no property change reaches the section while its strips are
    // being deleted.
    removeAllPropertyListeners();
    clearStrips();
}

// Used at construction and again after a detach, which drops every listener, the root's included.
void InputSectionComponent::listenToRoot()
{
    if (auto* root = MixerServer::GetRoot())
        for (auto id : { kPropSampleRate, kPropMixMerge, kPropPTMode })
            addPropertyListener (id, root);
}

bool InputSectionComponent::isMixMerged() const
{
    auto* root = MixerServer::GetRoot();
    return root != nullptr && root->GetBoolValue (kPropMixMerge);
}

// Under mix merge the bound mixer plays no part: the units come from the root, in child order.
juce::Array<CMxBase*> InputSectionComponent::getMixersShown() const
{
    if (isMixMerged())
        return allMixers();

    juce::Array<CMxBase*> mixers;

    if (auto* mixer = BlockSupport::asBase (getMixerObject()))
        mixers.add (mixer);

    return mixers;
}

//==============================================================================
void InputSectionComponent::clearStrips()
{
    // Children leave the component before the arrays that own them delete them.
    for (auto* button : linkButtons)
        removeChildComponent (button);

    for (auto* strip : strips)
        removeChildComponent (strip);

    linkButtons.clear();
    strips.clear();
}

void InputSectionComponent::buildStrips (DMixer::CMxObject* mixer)
{
    clearStrips();

    juce::Array<CMxBase*> mixers;

    // Goes by the argument and not by getMixersShown, since the section is attached to this mixer
    // only at the end.
    if (isMixMerged())
        mixers = allMixers();
    else if (auto* base = BlockSupport::asBase (mixer))
        mixers.add (base);

    auto linkImages = juce::Filmstrip::fromArtwork ("stereo_link_button.png", 51, 13);
    const auto unlinked = linkImages->getFrame (0);
    const auto linked = linkImages->getFrame (1);

    for (auto* each : mixers)
    {
        // The word and the count start afresh for each unit, so button numbers restart there too.
        juce::String word;
        int n = 0;

        for (int i = 0; i < each->NumChildrenOfType (kInput); ++i)
        {
            auto* input = each->FindChild (kInput, i);

            if (input == nullptr)
                continue;

            auto* strip = new InputStripComponent (input);

            // The first input of each pair makes the button for both, which is what lets the other
            // methods find a strip's button as j / 2.
            if (i % 2 == 0)
            {
                const auto nameWord = firstWord (input->GetStringValue (kPropName));

                // Numbering restarts where the first word of the name changes. Eight inputs named
                // "ANALOG ..." give ANALOG:1-2 to ANALOG:7-8, with n at 8; a following "ADAT ..."
                // resets n to 0 and gives ADAT:1-2.
                if (nameWord != word)
                {
                    word = nameWord;
                    n = 0;
                }

                auto* button = new juce::ImageButton (word + ":" + juce::String (n + 1) + "-" + juce::String (n + 2));
                // ImageButton draws its down image while toggled on, so the linked frame shows the
                // link state. The empty over image falls back to the unlinked frame, drawn at 0.78
                // opacity under the mouse.
                button->setImages (true, true, false, unlinked, 1.0f, {}, {}, 0.78f, {}, linked, 1.0f, {});
                button->addListener (this);
                // Added hidden, as the strips are: updateLayout decides what is seen.
                addChildComponent (button);
                linkButtons.add (button);
            }

            strips.add (strip);
            addChildComponent (strip);
            ++n;
        }
    }

    // The strips were constructed with their inputs, so this mainly rebuilds the filters and adds
    // the stereo listeners.
    attachToMixerObject (mixer);
}

//==============================================================================
void InputSectionComponent::attachToMixerObject (DMixer::CMxObject* mixer)
{
    MixerBlockComponent::attachToMixerObject (mixer);
    // Has to follow the base call, because the filters depend on the type of the mixer now bound.
    rebuildViewFilters();

    // Without mix merge strip i shows input i of the mixer; with it the strips walk every unit's inputs in turn.
    juce::Array<CMxBase*> inputs;

    for (auto* each : getMixersShown())
        for (int i = 0; i < each->NumChildrenOfType (kInput); ++i)
            if (auto* input = each->FindChild (kInput, i))
                inputs.add (input);

    // The number of strips stays as buildStrips left it. With 8 strips and 6 inputs, strips 6 and
    // 7 read past the end of the array, get null and are bound to nothing; inputs beyond the last
    // strip are not shown.
    for (int i = 0; i < strips.size(); ++i)
    {
        auto* input = inputs[i];

        if (input != nullptr)
            addPropertyListener (kPropStereo, input);

        // A strip already on its input is left alone; one on another input lets go of it before it
        // takes the new one.
        if (strips[i]->getMixerObject() != input)
        {
            if (strips[i]->getMixerObject() != nullptr)
                strips[i]->detachFromMixerObject();

            strips[i]->attachToMixerObject (input);
        }
    }
}

void InputSectionComponent::detachFromMixerObject()
{
    for (auto* strip : strips)
        strip->detachFromMixerObject();

    // Clears the stereo listeners of the inputs together with the root's, so the root's are put
    // back at once.
    removeAllPropertyListeners();
    listenToRoot();
    MixerBlockComponent::detachFromMixerObject();
}

void InputSectionComponent::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source)
{
    // Changes that arrive while the mixer is not running are dropped and not kept for later.
    if (rootInt (kPropMixerState) != kMixerStateRunning)
        return;

    switch (propertyId)
    {
        case kPropSampleRate:
            // The filters come first because the layout asks them which groups to place.
            rebuildViewFilters();
            updateLayout();
            break;

        case kPropMixMerge:
        case kPropPTMode: updateLayout(); break;

        case kPropStereo:
            // Sets the button even when its strip is filtered out; the layout below only updates
            // buttons of strips it places.
            setLinkButtonState (source, value.asBool());
            updateLayout();
            break;

        default: break;
    }
}

//==============================================================================
void InputSectionComponent::rebuildViewFilters()
{
    // Without a mixer the type is -1, which matches no case and leaves the filter list empty.
    auto* mixer = BlockSupport::asBase (getMixerObject());
    const auto mixerTypeId = mixer != nullptr ? mixer->GetIntValue (kPropMixerTypeId) : -1;
    // True at 96000 and false at 176400; without a root the rate reads as 0 and counts as low.
    const auto withVirtual = rootInt (kPropSampleRate) <= 175999;

    juce::StringArray names;

    // The order of the names gives each filter its index, and the group tables in layoutMixer
    // refer to those indices. Change both together.
    switch (mixerTypeId)
    {
        case kMixerTypeTalvern:
            names = { KorvalaViewFilterManager::analogName, KorvalaViewFilterManager::adatName,
                      KorvalaViewFilterManager::spdifName };
            break;
        case kMixerTypeT16:
            names = { KorvalaViewFilterManager::analogName, KorvalaViewFilterManager::aesebuName };
            break;
        case kMixerTypePellorin:
            names = { KorvalaViewFilterManager::analogName, KorvalaViewFilterManager::adatName,
                      KorvalaViewFilterManager::spdifName, KorvalaViewFilterManager::virtualName };
            break;
        case kMixerTypeM64: names = { KorvalaViewFilterManager::madiName }; break;
        default: break;
    }

    // Added last, so it takes index 3 after three names and index 2 after two, as the group tables
    // expect. The Pellorin list above names it at every rate.
    if ((mixerTypeId == kMixerTypeTalvern || mixerTypeId == kMixerTypeT16) && withVirtual)
        names.add (KorvalaViewFilterManager::virtualName);

    auto filters = std::make_unique<KorvalaViewFilterManager>();

    for (const auto& name : names)
        filters->addFilter (name, KorvalaViewFilterManager::describe (name));

    // What the user switched off stays off.
    for (int i = 0; i < viewFilters->getNumFilters(); ++i)
        if (! viewFilters->isEnabled (i))
            filters->setEnabledByName (viewFilters->getName (i), false);

    // The old set is replaced only after its switched-off names have been carried over.
    viewFilters = std::move (filters);
}

//==============================================================================
void InputSectionComponent::updateLayout()
{
    // The layout only ever shows children, so whatever a disabled filter or a stereo link takes
    // away must be hidden here first.
    for (auto* child : getChildren())
        child->setVisible (false);

    cursor = 0;

    // The cursor is not reset between units, so each unit starts where the one before it ended.
    for (auto* mixer : getMixersShown())
        layoutMixer ((uint64_t) mixer->GetInt64Value (kPropDeviceHwID));

    // Two strips 75 wide leave the cursor at 150 and the section 149 wide; with nothing placed,
    // jmax turns -1 into 0.
    setSize (juce::jmax (0, (int) cursor - 1), (int) getStripHeight() + 14);
}

// Places the enabled groups of one unit, in table order. A unit the root does not know, or of a
// type without a table, adds nothing.
void InputSectionComponent::layoutMixer (uint64_t hardwareId)
{
    auto* root = getRootObject();
    auto* mixer = root != nullptr ? root->FindMixerByHwID (hardwareId) : nullptr;

    if (mixer == nullptr)
        return;

    static const Group spdifUnitGroups[] = {
        { "ANALOG", 0, 1 }, { "ADAT", 1, 3 }, { "S/PDIF", 2, 2 }, { "VIRTUAL", 3, 7 }
    };
    static const Group aesUnitGroups[] = { { "ANALOG", 0, 1 }, { "AES/EBU", 1, 2 }, { "VIRTUAL", 2, 7 } };
    static const Group madiUnitGroups[] = { { "MADI", 0, 8 } };

    const Group* groups = nullptr;
    size_t numGroups = 0;

    switch (mixer->GetIntValue (kPropMixerTypeId))
    {
        case kMixerTypeTalvern:
        case kMixerTypePellorin:
            groups = spdifUnitGroups;
            numGroups = std::size (spdifUnitGroups);
            break;
        case kMixerTypeT16:
            groups = aesUnitGroups;
            numGroups = std::size (aesUnitGroups);
            break;
        case kMixerTypeM64:
            groups = madiUnitGroups;
            numGroups = std::size (madiUnitGroups);
            break;
        default: return;
    }

    // The channel count, and not the number of strips, limits how many of a group are placed.
    for (size_t g = 0; g < numGroups; ++g)
        if (viewFilters->isEnabled (groups[g].filterIndex))
            layoutGroup (hardwareId, groups[g].name,
                         MixerAvailability::GetMixerChannelCount (mixer, kInput, groups[g].ioType));
}

// Walks all strips but places only those of one unit and group. Here j is the position among all
// strips and finds the link button, while i counts the matches and decides pairing, numbering and
// when the count is reached. With a count of 4 and 8 matching strips, the last four stay hidden.
void InputSectionComponent::layoutGroup (uint64_t hardwareId, const juce::String& groupName, int count)
{
    int i = 0;

    for (int j = 0; j < strips.size() && i < count; ++j)
    {
        auto* strip = strips[j];
        auto* input = BlockSupport::asBase (strip->getMixerObject());
        auto* mixer = BlockSupport::mixerAbove (input);

        // Under mix merge the strips of all units share one array, so the hardware id picks out
        // this unit's.
        if (mixer == nullptr || (uint64_t) mixer->GetInt64Value (kPropDeviceHwID) != hardwareId)
            continue;

        const auto ioType = input->GetIntValue (kPropIOType);

        if (! isStripInGroup (groupName, ioType))
            continue;

        const auto mixerTypeId = mixer->GetIntValue (kPropMixerTypeId);
        const auto stereo = input->GetBoolValue (kPropStereo);
        const auto even = i % 2 == 0;
        // Numbers run on across MADI units: on the unit of order 1 the offset is 16, so its first
        // strip reads "MADI 17", or "MADI 17/18" when linked.
        const auto offset = mixerTypeId == kMixerTypeM64 ? 16 * mixer->GetIntValue (kPropMultiUnitOrder) : 0;

        // A linked pair shows only its first strip; the second stays hidden and takes no room.
        if (! stereo || even)
        {
            strip->setTopLeftPosition (cursor, 0);
            strip->setVisible (true);
        }

        const auto label = getGroupLabel (ioType, mixerTypeId);

        // This type is named by side, not number: "S/PDIF L" and "S/PDIF R", or plain "S/PDIF"
        // when linked.
        if (ioType == 2)
        {
            if (! stereo)
                strip->setStripName (label + (even ? " L" : " R"));
            else if (even)
                strip->setStripName (label);
        }
        else if (! stereo)
        {
            strip->setStripName (label + " " + juce::String (offset + i + 1));
        }
        else if (even)
        {
            strip->setStripName (label + " " + juce::String (offset + i + 1) + "/" + juce::String (offset + i + 2));
        }

        if (auto* button = even ? linkButtons[j / 2] : nullptr)
        {
            // Centred under a linked pair's single strip, or on the border between two unlinked
            // ones. For a strip 75 wide at 0 and a button 51 wide that is 37 - 25 = 12 when linked
            // and 75 - 25 = 50 when not.
            const auto x = stereo ? cursor + strip->getWidth() / 2 - button->getWidth() / 2
                                  : cursor + strip->getWidth() - button->getWidth() / 2;
            button->setTopLeftPosition (x, strip->getHeight() - 1);
            button->setToggleState (stereo, juce::dontSendNotification);
            button->setVisible (true);
            // Brought forward because it overlaps the strip's bottom row and, when unlinked,
            // reaches under the next strip.
            button->toFront (false);
        }

        if (! stereo || even)
            cursor = (uint16_t) (cursor + strip->getWidth());

        // Counts hidden second strips as well, so that pairing and numbers stay in step with the
        // inputs.
        ++i;
    }
}

// The digital type is the one whose label depends on the unit; the others read the same
// everywhere.
juce::String InputSectionComponent::getGroupLabel (int ioType, int mixerTypeId)
{
    switch (ioType)
    {
        case kMicIOType:
        case kLineIOType: return "ANALOG";
        case kDigitalIOType:
            return mixerTypeId == kMixerTypeTalvern || mixerTypeId == kMixerTypePellorin ? "S/PDIF"
                   : mixerTypeId == kMixerTypeT16                                        ? "AES/EBU"
                                                                                         : "N/A";
        case kAdatIOType: return "ADAT";
        case kVirtualIOType: return "VIRTUAL";
        case kMadiIOType: return "MADI";
        default: return "N/A";
    }
}

// The names are those of the group tables. ANALOG takes two I/O types, the other groups one each,
// and an unknown name matches nothing.
bool InputSectionComponent::isStripInGroup (const juce::String& groupName, int ioType)
{
    if (groupName == "ANALOG")
        return ioType == 0 || ioType == 1;
    if (groupName == "ADAT")
        return ioType == 3;
    if (groupName == "S/PDIF" || groupName == "AES/EBU")
        return ioType == 2;
    if (groupName == "VIRTUAL")
        return ioType == 7;
    if (groupName == "MADI")
        return ioType == 8;

    return false;
}

//==============================================================================
int InputSectionComponent::getNumInputs() const
{
    if (isMixMerged())
    {
        int count = 0;

        for (auto* mixer : allMixers())
            count += countInputs (mixer);

        return count;
    }

    auto* mixer = BlockSupport::asBase (getMixerObject());
    auto* root = getRootObject();

    if (mixer == nullptr || root == nullptr)
        return 0;

    // Looks the unit up again through the root, so a mixer the root no longer finds counts as
    // having no inputs.
    return countInputs (root->FindMixerByHwID ((uint64_t) mixer->GetInt64Value (kPropDeviceHwID)));
}

int InputSectionComponent::getNumStripsShown() const
{
    int shown = 0;

    for (auto* strip : strips)
        if (strip->isVisible())
            ++shown;

    return shown;
}

// Takes the first strip among the children, hidden or not, so it works before any layout; strips
// are taken to be equally wide.
int InputSectionComponent::getStripWidth() const
{
    for (auto* child : getChildren())
        if (dynamic_cast<InputStripComponent*> (child) != nullptr)
            return child->getWidth();

    return 0;
}

uint16_t InputSectionComponent::getStripHeight() const
{
    for (auto* child : getChildren())
        if (dynamic_cast<InputStripComponent*> (child) != nullptr)
            return (uint16_t) (child->getHeight() + extraHeight);

    return extraHeight;
}

//==============================================================================
void InputSectionComponent::buttonClicked (juce::Button* button)
{
    // Button 3 serves strips 6 and 7. For an unknown button k is -1, and strips[-2] is null
    // because OwnedArray checks the range, so the test below may follow the access.
    const auto k = linkButtons.indexOf (dynamic_cast<juce::ImageButton*> (button));
    auto* first = strips[2 * k];

    if (k < 0 || first == nullptr)
        return;

    auto* firstInput = dynamic_cast<CMxInput*> (BlockSupport::asBase (first->getMixerObject()));
    auto* second = strips[2 * k + 1];
    auto* secondInput = second != nullptr ? BlockSupport::asBase (second->getMixerObject()) : nullptr;
    const auto mixerTypeId = BlockSupport::mixerTypeAbove (firstInput);

    // A Hi-Z jack in use keeps its pair apart on the units that have one.
    const auto hiZOn = (firstInput != nullptr && firstInput->GetBoolValue (kPropHiZ))
                       || (secondInput != nullptr && secondInput->GetBoolValue (kPropHiZ));
    // Linking is refused only when all of these hold: the unit is a Talvern or Pellorin, the first
    // input has a Hi-Z jack, and Hi-Z is on for either input of the pair.
    const auto allowed = (mixerTypeId != kMixerTypeTalvern && mixerTypeId != kMixerTypePellorin)
                         || firstInput == nullptr || ! firstInput->HasHiZ() || ! hiZOn;

    // Only the first strip is toggled; the button follows when the stereo property change comes
    // back. A refused click shows the button as unlinked.
    if (allowed)
        first->toggleStereoLink();
    else
        button->setToggleState (false, juce::dontSendNotification);
}

// Either input of a pair finds the same button, since j / 2 is equal for both; an input without a
// strip changes nothing.
void InputSectionComponent::setLinkButtonState (CMxBase* input, bool stereo)
{
    for (int j = 0; j < strips.size(); ++j)
        if (BlockSupport::asBase (strips[j]->getMixerObject()) == input)
        {
            if (auto* button = linkButtons[j / 2])
                button->setToggleState (stereo, juce::dontSendNotification);

            return;
        }
}

//==============================================================================
void InputSectionComponent::setSendViewState (int stripIndex, int blockIndex, int destinationIndex)
{
    // Indexing an OwnedArray out of range gives null, which is how a bad strip index is ignored,
    // for instance one from a saved file with more tracks.
    if (auto* strip = strips[stripIndex])
        strip->setSendViewState (blockIndex, destinationIndex);
}

int InputSectionComponent::getSendViewState (int stripIndex, int blockIndex) const
{
    auto* strip = strips[stripIndex];
    return strip != nullptr ? strip->getSendViewState (blockIndex) : 0;
}

void InputSectionComponent::saveSendViews (juce::XmlElement& parent) const
{
    auto* views = parent.createNewChildElement ("send_views");
    views->setAttribute ("version", 0);

    // Tracks are saved as strip positions, so the selections return to the same inputs only if the
    // strips are built in the same order.
    for (int i = 0; i < strips.size(); ++i)
        for (int j = 0; j < 2; ++j)
        {
            auto* view = views->createNewChildElement ("send_view");
            view->setAttribute ("track", i);
            view->setAttribute ("index", j);
            view->setAttribute ("state", getSendViewState (i, j));
        }
}

void InputSectionComponent::loadSendViews (const juce::XmlElement& element)
{
    if (! XmlNumber::integer (element, "version", 0))
        return;

    // An entry with a number that does not read (named by XmlNumber) is left out.
    const auto read = [] (const juce::XmlElement& view, const char* name)
    { return view.hasAttribute (name) ? XmlNumber::integer (view, name) : std::optional<int> (0); };

    // An entry needs a track, while a missing index or state counts as 0. The condition tests
    // whether the optionals hold a value, so 0 itself passes.
    for (auto* view : element.getChildWithTagNameIterator ("send_view"))
        if (view->hasAttribute ("track"))
            if (const auto track = read (*view, "track"), index = read (*view, "index"), state = read (*view, "state");
                track && index && state)
                setSendViewState (*track, *index, *state);
}
