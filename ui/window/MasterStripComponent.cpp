/*
 * Stacks the blocks of the master column and binds them to the mixer, to one of its outputs or,
 * for session recall, to the root. The constructor reads the mixer type and decides from it which
 * blocks exist. attachToMixerObject only binds the existing blocks again and keeps the stored
 * type, so a mixer of another type calls for a new component. MasterSection makes one whenever it
 * builds its strips for a mixer.
 */
#include "ui/window/MasterStripComponent.h"

#include "engine/MixerServer.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/blocks/KorvalaMasterControlRoom.h"
#include "ui/blocks/KorvalaMasterCueRoutingComp.h"
#include "ui/blocks/KorvalaMasterInsertPrePost.h"
#include "ui/blocks/KorvalaMasterSessionRecall.h"
#include "ui/names/HeadphoneNaming.h"

namespace
{
// The blocks from the top down: inserts pre/post, the headphone or cue routings (at their heights below), session
// recall and the control room.
constexpr int masterStripWidth = 170, masterStripHeight = 640;
constexpr int insertPrePostY = 3, sessionRecallY = 280, controlRoomY = 373;

struct RoutingLayout
{
    const char* prefix;
    const char* suffix;
    int y;
};

/** The routing blocks of a mixer type by routing kind; a null prefix means none. */
const RoutingLayout& routingFor (int mixerTypeId, int kind)
{
    // The tables are static because references to their entries are returned. The kind indexes
    // them directly and must be 0 to 3.
    static const RoutingLayout none { nullptr, nullptr, 0 };
    static const RoutingLayout talvern[4] = { { "HEADPHONE", " 1", 94 }, { "HEADPHONE", " 2", 186 }, none, none };
    // The cue blocks stand 46 apart; one more step from 234 gives 280, where session recall
    // begins.
    static const RoutingLayout t16[4] = {
        { "CUE", " 1", 96 }, { "CUE", " 2", 142 }, { "CUE", " 3", 188 }, { "CUE", " 4", 234 }
    };
    static const RoutingLayout pellorin[4] = { { "HEADPHONE", "", 94 }, { "LINE OUT", " 3/4", 186 }, none, none };

    switch (mixerTypeId)
    {
        case kMixerTypeTalvern: return talvern[kind];
        case kMixerTypeT16: return t16[kind];
        case kMixerTypePellorin: return pellorin[kind];
        default: return none;
    }
}
} // namespace

MasterStripComponent::MasterStripComponent (DMixer::CMxObject* mixer)
    : MixerBlockComponent (mixer)
{
    auto* base = BlockSupport::asBase (mixer);
    // -1 stands for no mixer.
    mixerTypeId = base != nullptr ? base->GetIntValue (kPropMixerTypeId) : -1;

    if (base != nullptr && mixerTypeId != kMixerTypeM64)
    {
        insertPrePost = std::make_unique<KorvalaMasterInsertPrePost> (mixer);
        insertPrePost->setTopLeftPosition (0, insertPrePostY);
        addAndMakeVisible (insertPrePost.get());
    }

    for (int kind = 0; kind < 4; ++kind)
    {
        const auto& layout = routingFor (mixerTypeId, kind);
        auto* output = findCueOutput (base, kind);

        // The second routing block exists only with its output.
        if (layout.prefix == nullptr || (kind == 1 && output == nullptr))
            continue;

        // Kinds 0, 2 and 3 get a block even when their output is null, provided the mixer type has
        // a layout for them.
        routing[kind] = std::make_unique<KorvalaMasterCueRoutingComp> (output, kind, layout.prefix, layout.suffix);
        routing[kind]->setTopLeftPosition (0, layout.y);
        addAndMakeVisible (routing[kind].get());
    }

    // This block needs only the root, so it is made even without a mixer.
    sessionRecall = std::make_unique<KorvalaMasterSessionRecall> (MixerServer::GetRoot());
    sessionRecall->setTopLeftPosition (0, sessionRecallY);
    addAndMakeVisible (sessionRecall.get());

    if (auto* monitor = findMonitorOutput (base))
    {
        controlRoom = std::make_unique<KorvalaMasterControlRoom> (monitor);
        controlRoom->setTopLeftPosition (0, controlRoomY);
        addAndMakeVisible (controlRoom.get());
    }

    setSize (masterStripWidth, masterStripHeight);
}

MasterStripComponent::~MasterStripComponent()
{
    // The blocks are members and outlive the destructor's body, so they can still be detached
    // here.
    detachFromMixerObject();
}

CMxBase* MasterStripComponent::findMonitorOutput (CMxBase* mixer)
{
    // Returns at the first match, whereas findCueOutput searches to the end.
    if (mixer != nullptr)
        for (int i = 0; i < mixer->NumChildrenOfType (kOutput); ++i)
            if (auto* output = mixer->FindChild (kOutput, i);
                output != nullptr && output->GetIntValue (kPropIOType) == 6)
                return output;

    return nullptr;
}

CMxBase* MasterStripComponent::findCueOutput (CMxBase* mixer, int routingKind)
{
    // Indexed by routing kind: kind 2, for example, looks for an output of I/O type 5 whose
    // kPropSynchOut is 24.
    static const int synchOuts[4] = { 2, 4, 24, 26 };

    if (mixer == nullptr || routingKind < 0 || routingKind > 3)
        return nullptr;

    // The last output carrying the mix wins, as the search keeps replacing what it found.
    CMxBase* found = nullptr;

    // If the outputs at indexes 1 and 3 both match, the one at 3 is returned.
    for (int i = 0; i < mixer->NumChildrenOfType (kOutput); ++i)
        if (auto* output = mixer->FindChild (kOutput, i);
            output != nullptr && output->GetIntValue (kPropIOType) == 5
            && output->GetIntValue (kPropSynchOut) == synchOuts[routingKind])
            found = output;

    return found;
}

KorvalaMasterCueRoutingComp* MasterStripComponent::getRoutingBlock (int index) const noexcept
{
    // An index outside 0 to 3 gives null, as does a kind for which no block was built.
    return index >= 0 && index < 4 ? routing[index].get() : nullptr;
}

void MasterStripComponent::attachToMixerObject (DMixer::CMxObject* mixer)
{
    MixerBlockComponent::attachToMixerObject (mixer);
    auto* base = BlockSupport::asBase (mixer);

    // The outputs are looked up afresh in the mixer being attached, so the control room does not
    // stay on an output of the previous one.
    if (controlRoom != nullptr)
        attachBlock (controlRoom.get(), findMonitorOutput (base));

    attachBlock (routing[0].get(), findCueOutput (base, 0));

    // On the Pellorin unit the second block keeps the output it was built with.
    if (mixerTypeId != kMixerTypePellorin)
        attachBlock (routing[1].get(), findCueOutput (base, 1));

    // Only the T16 layout has blocks of kinds 2 and 3.
    if (HeadphoneNaming::usesCueNames (mixerTypeId))
    {
        attachBlock (routing[2].get(), findCueOutput (base, 2));
        attachBlock (routing[3].get(), findCueOutput (base, 3));
    }

    // This block works on the mixer itself, not on one of its outputs.
    attachBlock (insertPrePost.get(), mixer);
}

void MasterStripComponent::detachFromMixerObject()
{
    if (controlRoom != nullptr)
        controlRoom->detachFromMixerObject();

    // The decrement happens in the test, so the body sees 3, 2, 1 and 0. Slots without a block are
    // null and are passed over.
    for (int i = 4; --i >= 0;)
        if (routing[i] != nullptr)
            routing[i]->detachFromMixerObject();

    if (insertPrePost != nullptr)
        insertPrePost->detachFromMixerObject();

    // Session recall is not detached above, being bound to the root and not to the mixer.
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
}
