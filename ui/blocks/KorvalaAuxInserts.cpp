#include "ui/blocks/KorvalaAuxInserts.h"

#include "ui/blocks/BlockSupport.h"

KorvalaAuxInserts::KorvalaAuxInserts (DMixer::CMxObject* auxBus)
{
    BlockSupport::styleCaption (title, "INSERTS", true);
    addAndMakeVisible (title);

    int count = 0;

    if (auto* channel = BlockSupport::asBase (auxBus))
    {
        for (int i = 0; i < (int) slots.size(); ++i)
        {
            if (auto* effect = channel->FindChild (kEffect, i))
            {
                slots[(size_t) i] = std::make_unique<KorvalaInsert> (
                    effect, kPropEffectInstance, kPropExists, kPropEffectName, kPropPower,
                    "Insert " + juce::String (i + 1), KorvalaInsert::insertSlot);
                addAndMakeVisible (*slots[(size_t) i]);
                ++count;
            }
        }
    }

    setSize (75, 17 * count + 25);
    attachToMixerObject (auxBus);
}

KorvalaAuxInserts::~KorvalaAuxInserts()
{
    detachFromMixerObject();
}

void KorvalaAuxInserts::resized()
{
    title.setBounds (proportionOfWidth (0.5f) - proportionOfWidth (1.0f) / 2, 0, proportionOfWidth (1.0f), 16);

    for (int i = 0; i < (int) slots.size(); ++i)
        if (slots[(size_t) i] != nullptr)
            slots[(size_t) i]->setBounds (1, 15 + 17 * i, 73, 18);
}

void KorvalaAuxInserts::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);
    auto* channel = BlockSupport::asBase (object);

    if (channel == nullptr)
        return;

    for (int i = 0; i < channel->NumChildrenOfType (kEffect) && i < (int) slots.size(); ++i)
        if (slots[(size_t) i] != nullptr)
            slots[(size_t) i]->attachToMixerObject (channel->FindChild (kEffect, i));
}

void KorvalaAuxInserts::detachFromMixerObject()
{
    for (int i = (int) slots.size() - 1; i >= 0; --i)
        if (slots[(size_t) i] != nullptr)
            slots[(size_t) i]->detachFromMixerObject();

    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
}

KorvalaInsert* KorvalaAuxInserts::getSlot (int index) const
{
    return juce::isPositiveAndBelow (index, (int) slots.size()) ? slots[(size_t) index].get() : nullptr;
}
