/*
 * Fills the master section with the monitor meters, the aux strips and the master strip of the
 * bound mixer, over a background picture. Attaching picks the picture and builds new children;
 * detaching unbinds and destroys them, then listens to the root again. When the mix merge property
 * changes, the section detaches and takes the root's first mixer.
 */
#include "ui/window/MasterSection.h"

#include "engine/MixerServer.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/blocks/KorvalaMasterMeters.h"
#include "ui/widgets/ImageBlit.h"
#include "ui/window/AuxStripComponent.h"
#include "ui/window/MasterStripComponent.h"
#include "ui/window/WindowArtwork.h"

namespace
{
constexpr int sectionWidth = 325, sectionHeight = 809;

// The monitor meters at the top; the aux strips from the left and the master strip at the right, side by side.
const juce::Rectangle<int> masterMetersBounds { 13, 84, 304, 92 };
constexpr int stripsY = 193, firstAuxStripX = 4, masterStripX = 153;
} // namespace

MasterSection::MasterSection (DMixer::CMxObject* mixer)
    : MixerBlockComponent (mixer)
{
    setSize (sectionWidth, sectionHeight);

    if (auto* base = BlockSupport::asBase (mixer))
    {
        setBackgroundForMixerType (base->GetIntValue (kPropMixerTypeId));
        attachToMixerObject (mixer);
    }

    // Done with or without a mixer, so a section built on none can still pick one up at a mix
    // merge.
    listenToRoot();
}

MasterSection::~MasterSection()
{
    detachFromMixerObject();
    // detachFromMixerObject ends by listening to the root again, so that listener has to be
    // removed separately here.
    removeAllPropertyListeners();
}

void MasterSection::listenToRoot()
{
    if (auto* root = MixerServer::GetRoot())
        addPropertyListener (kPropMixMerge, root);
}

void MasterSection::setBackgroundForMixerType (int mixerTypeId)
{
    background = WindowArtwork::load (mixerTypeId == kMixerTypeT16   ? "master_background_type1.png"
                                      : mixerTypeId == kMixerTypeM64 ? "master_background_type3.png"
                                                                     : "master_background.png");
    repaint();
}

void MasterSection::attachToMixerObject (DMixer::CMxObject* mixer)
{
    MixerBlockComponent::attachToMixerObject (mixer);

    if (auto* base = BlockSupport::asBase (mixer))
        setBackgroundForMixerType (base->GetIntValue (kPropMixerTypeId));

    buildStrips();
}

void MasterSection::detachFromMixerObject()
{
    // The children are unbound while they still exist; clearStrips destroys them further down.
    if (masterStrip != nullptr)
        masterStrip->detachFromMixerObject();

    for (auto* strip : auxStrips)
        strip->detachFromMixerObject();

    if (masterMeters != nullptr)
        masterMeters->detachFromMixerObject();

    removeAllPropertyListeners();
    clearStrips();
    // The removal above also took away the listener on the root, so it is added anew.
    listenToRoot();
    MixerBlockComponent::detachFromMixerObject();
}

void MasterSection::propertyChanged (int propertyId, const CMxPropertyValue&, CMxBase*)
{
    if (propertyId != kPropMixMerge)
        return;

    detachFromMixerObject();

    // Without a root or a first mixer, the section stays detached and empty.
    if (auto* root = MixerServer::GetRoot())
        if (auto* first = root->FindChild (kMixer, 0))
            attachToMixerObject (first);
}

void MasterSection::paint (juce::Graphics& g)
{
    if (background.isValid())
        ImageBlit::drawAt (g, background, 0, 0);
}

void MasterSection::buildStrips()
{
    // Clearing comes before the null check, so attaching a null mixer leaves no old strips behind.
    clearStrips();
    auto* mixer = BlockSupport::asBase (getMixerObject());

    if (mixer == nullptr)
        return;

    if (auto* monitor = MasterStripComponent::findMonitorOutput (mixer))
    {
        masterMeters = std::make_unique<KorvalaMasterMeters> (monitor);
        masterMeters->setBounds (masterMetersBounds);
        addAndMakeVisible (masterMeters.get());
    }

    for (int j = 0; j < mixer->NumChildrenOfType (kAuxBus); ++j)
    {
        auto* strip = auxStrips.add (new AuxStripComponent (mixer->FindChild (kAuxBus, j)));
        addAndMakeVisible (strip);
        // Strips 70 wide would start at 4 and 74, ahead of the master strip at 153.
        strip->setTopLeftPosition (firstAuxStripX + j * strip->getWidth(), stripsY);
    }

    masterStrip = std::make_unique<MasterStripComponent> (mixer);
    addAndMakeVisible (masterStrip.get());
    masterStrip->setTopLeftPosition (masterStripX, stripsY);

    // The picture's size replaces the one set in the constructor; attachToMixerObject chooses the
    // picture before it calls this method.
    if (background.isValid())
        setSize (background.getWidth(), background.getHeight());
}

void MasterSection::clearStrips()
{
    masterMeters.reset();
    auxStrips.clear();
    masterStrip.reset();
}
