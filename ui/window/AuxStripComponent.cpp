/*
 * Stacks the inserts, sends and fader of an aux bus in one strip and covers it while the bus is
 * unavailable. The sends are chosen once, at construction, from the type of the mixer above the
 * bus; attaching another bus hands it to the same blocks. The strip also listens to the root for
 * the sample rate and mix merge, and a change of either goes through propertyChanged to
 * updateAvailability, which shows or hides the cover.
 */
#include "ui/window/AuxStripComponent.h"

#include "engine/MixerServer.h"
#include "mixer/devices/MixerAvailability.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/blocks/KorvalaAuxFader.h"
#include "ui/blocks/KorvalaAuxInserts.h"
#include "ui/blocks/KorvalaMasterCueSend.h"

#include <vector>

namespace
{
// The inserts at the top, the sends below them (at their own heights), the fader block at the bottom; the cover
// that greys out an unavailable aux spans the whole strip.
constexpr int auxStripWidth = 75, auxStripHeight = 613, faderBlockY = 280;

struct SendLayout
{
    const char* text;
    int bypassId, levelId, y;
};

/** The sends of an aux strip for a mixer type, in block order. */
std::vector<SendLayout> sendsFor (int mixerTypeId)
{
    switch (mixerTypeId)
    {
        case kMixerTypeTalvern:
            return { { "HP 1", kPropHP1Bypass, kPropHP1SendLevelTapered, 96 },
                     { "HP 2", kPropHP2Bypass, kPropHP2SendLevelTapered, 188 } };
        case kMixerTypeT16:
            return { { "CUE 1", kPropHP1Bypass, kPropHP1SendLevelTapered, 96 },
                     { "CUE 2", kPropHP2Bypass, kPropHP2SendLevelTapered, 142 },
                     { "CUE 3", kPropHP3Bypass, kPropHP3SendLevelTapered, 188 },
                     { "CUE 4", kPropHP4Bypass, kPropHP4SendLevelTapered, 234 } };
        case kMixerTypePellorin:
            return { { "HP", kPropHP1Bypass, kPropHP1SendLevelTapered, 96 },
                     { "3/4", kPropHP2Bypass, kPropHP2SendLevelTapered, 188 } };
        // Other mixer types get no sends. A layout may hold at most four, the number of slots the
        // strip goes through when attaching and detaching.
        default: return {};
    }
}
} // namespace

AuxStripComponent::AuxStripComponent (DMixer::CMxObject* auxBus)
    : MixerBlockComponent (auxBus)
{
    insertsBlock = std::make_unique<KorvalaAuxInserts> (auxBus);
    insertsBlock->setTopLeftPosition (0, 0);
    addAndMakeVisible (insertsBlock.get());

    const auto sends = sendsFor (BlockSupport::mixerTypeAbove (auxBus));

    for (size_t i = 0; i < sends.size(); ++i)
    {
        sendBlocks[i] =
            std::make_unique<KorvalaMasterCueSend> (auxBus, sends[i].text, sends[i].bypassId, sends[i].levelId);
        sendBlocks[i]->setTopLeftPosition (0, sends[i].y);
        addAndMakeVisible (sendBlocks[i].get());
    }

    faderBlock = std::make_unique<KorvalaAuxFader> (auxBus);
    faderBlock->setTopLeftPosition (0, faderBlockY);
    addAndMakeVisible (faderBlock.get());

    // Added last, so that it lies over the blocks, and hidden until updateAvailability decides.
    overlay.setBounds (0, 0, auxStripWidth, auxStripHeight);
    addChildComponent (overlay);
    setSize (auxStripWidth, auxStripHeight);

    listenToRoot();

    if (auxBus != nullptr)
        updateAvailability (-1, -1);
}

AuxStripComponent::~AuxStripComponent()
{
    // Detaching ends by listening to the root again, so the listeners must be removed once more
    // after it.
    detachFromMixerObject();
    removeAllPropertyListeners();
}

void AuxStripComponent::listenToRoot()
{
    if (auto* root = MixerServer::GetRoot())
        for (auto id : { kPropSampleRate, kPropMixMerge })
            addPropertyListener (id, root);
}

KorvalaMasterCueSend* AuxStripComponent::getSendBlock (int index) const noexcept
{
    return index >= 0 && index < 4 ? sendBlocks[index].get() : nullptr;
}

void AuxStripComponent::attachToMixerObject (DMixer::CMxObject* auxBus)
{
    MixerBlockComponent::attachToMixerObject (auxBus);
    attachBlock (insertsBlock.get(), auxBus);

    // Slots that the layout did not fill are passed as null.
    for (auto& send : sendBlocks)
        attachBlock (send.get(), auxBus);

    attachBlock (faderBlock.get(), auxBus);
    updateAvailability (-1, -1);
}

// Undoes the attachment in reverse order, the blocks before the strip itself. Removing all
// listeners takes those on the root too, so listenToRoot sets them again and a detached strip
// still hears the root.
void AuxStripComponent::detachFromMixerObject()
{
    if (faderBlock != nullptr)
        faderBlock->detachFromMixerObject();

    for (int i = 4; --i >= 0;)
        if (sendBlocks[i] != nullptr)
            sendBlocks[i]->detachFromMixerObject();

    if (insertsBlock != nullptr)
        insertsBlock->detachFromMixerObject();

    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
    listenToRoot();
}

void AuxStripComponent::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    // Only the changed value is passed on; -1 marks the one this notification does not carry.
    if (propertyId == kPropMixMerge)
        updateAvailability (-1, value.asBool() ? 1 : 0);
    else if (propertyId == kPropSampleRate)
        updateAvailability (value.asInt(), -1);
}

void AuxStripComponent::updateAvailability (int sampleRate, int mixMerge)
{
    auto* auxBus = BlockSupport::asBase (getMixerObject());

    // A detached strip keeps its cover as it is.
    if (auxBus == nullptr)
        return;

    bool first = false, second = false;
    MixerAvailability::GetAuxAvailability (BlockSupport::mixerAbove (auxBus), sampleRate, mixMerge, first, second);

    // The bus's own value picks the result that applies: 16 the first, 18 the second. With 18 and
    // second false the cover appears; any other value leaves the cover as it was.
    switch (auxBus->GetIntValue (kPropFWSynchIn))
    {
        case 16: overlay.setVisible (! first); break;
        case 18: overlay.setVisible (! second); break;
        default: break;
    }
}
