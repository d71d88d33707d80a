/*
 * Stacks a channel's insert slots under a title and hands binding on to them. The constructor
 * makes a slot for each effect it finds, up to the size of the slot array, and leaves attaching to
 * a later call. Attaching rebinds the existing slots by index and makes no new ones.
 */
#include "ui/blocks/KorvalaChannelInserts.h"

#include "ui/blocks/BlockSupport.h"

namespace
{
// The slots stack below the title, each overlapping the one above by a pixel; an empty block is 25 high.
constexpr int insertsSlotX = 1, firstSlotY = 15, slotPitch = 17, heightWithoutSlots = 25;
} // namespace

KorvalaChannelInserts::KorvalaChannelInserts (DMixer::CMxObject* channel, const Style& blockStyle)
    : style (blockStyle)
{
    BlockSupport::styleCaption (title, "INSERTS", style.brightTitle);
    addAndMakeVisible (title);

    int count = 0;

    if (auto* base = BlockSupport::asBase (channel))
    {
        for (int i = 0; i < (int) slots.size(); ++i)
        {
            if (auto* effect = base->FindChild (kEffect, i))
            {
                slots[(size_t) i] = std::make_unique<KorvalaInsert> (
                    effect, kPropEffectInstance, kPropExists, kPropEffectName, kPropPower,
                    "Insert " + juce::String (i + 1), KorvalaInsert::insertSlot);
                addAndMakeVisible (*slots[(size_t) i]);
                ++count;
            }
        }
    }

    // Two slots give 25 + 17 * 2 = 59. The call runs resized(), so the slots must exist by now.
    setSize (style.width, heightWithoutSlots + slotPitch * count);
}

KorvalaChannelInserts::~KorvalaChannelInserts()
{
    detachFromMixerObject();
}

void KorvalaChannelInserts::resized()
{
    title.setBounds (style.titleX, 0, getWidth(), style.titleHeight);

    // The place follows the index, not the count of slots made: slot 2 sits at y 15 + 17 * 2 = 49.
    for (int i = 0; i < (int) slots.size(); ++i)
        if (slots[(size_t) i] != nullptr)
            slots[(size_t) i]->setBounds (insertsSlotX, firstSlotY + slotPitch * i, KorvalaInsert::slotWidth,
                                          KorvalaInsert::slotHeight);
}

void KorvalaChannelInserts::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);
    auto* channel = BlockSupport::asBase (object);

    if (channel == nullptr)
        return;

    // Bounded by both the channel's effects and the array; an effect whose slot was not made at
    // construction is passed over.
    for (int i = 0; i < channel->NumChildrenOfType (kEffect) && i < (int) slots.size(); ++i)
        if (slots[(size_t) i] != nullptr)
            slots[(size_t) i]->attachToMixerObject (channel->FindChild (kEffect, i));
}

void KorvalaChannelInserts::detachFromMixerObject()
{
    // The slots let go before the block does, in the reverse of the order they were attached in.
    for (int i = (int) slots.size() - 1; i >= 0; --i)
        if (slots[(size_t) i] != nullptr)
            slots[(size_t) i]->detachFromMixerObject();

    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
}

KorvalaInsert* KorvalaChannelInserts::getSlot (int index) const
{
    // Null for an index out of range, negative ones included, and for a slot never made; the block
    // keeps ownership.
    return juce::isPositiveAndBelow (index, (int) slots.size()) ? slots[(size_t) index].get() : nullptr;
}
