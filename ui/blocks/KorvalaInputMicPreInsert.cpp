/*
 * Puts a caption over a single plug-in slot and forwards binding to that slot. The constructor
 * only builds and sizes the block; binding happens when attachToMixerObject is called from
 * outside. Detaching runs the other way round, slot before block, and the destructor does the
 * same.
 */
#include "ui/blocks/KorvalaInputMicPreInsert.h"

#include "ui/blocks/BlockSupport.h"

namespace
{
constexpr int micPreInsertBlockWidth = 74, micPreInsertBlockHeight = 39;

// The caption spans the block with its centre a little right of the block's; the slot sits under it.
constexpr float labelCentre = 0.5267f;
constexpr int labelHeight = 16, micPreInsertSlotX = 1, slotY = 15;
} // namespace

KorvalaInputMicPreInsert::KorvalaInputMicPreInsert (DMixer::CMxObject* input)
    : slot (input, kPropCustomIntegratedPreamp, kPropCustomIntegratedPreampExists, kPropCustomIntegratedPreampName,
            kPropCustomIntegratedPreampPower, "Preamp", KorvalaInsert::preampSlot)
{
    BlockSupport::styleCaption (label, "PREAMP");
    addAndMakeVisible (label);
    addAndMakeVisible (slot);
    setSize (micPreInsertBlockWidth, micPreInsertBlockHeight);
}

KorvalaInputMicPreInsert::~KorvalaInputMicPreInsert()
{
    detachFromMixerObject();
}

void KorvalaInputMicPreInsert::resized()
{
    const int width = getWidth();
    // At the block's width of 74, 0.5267 gives 39, so the caption starts at 39 - 37 = 2 and its
    // bounds run two pixels past the right edge.
    label.setBounds (proportionOfWidth (labelCentre) - width / 2, 0, width, labelHeight);
    slot.setBounds (micPreInsertSlotX, slotY, KorvalaInsert::slotWidth, KorvalaInsert::slotHeight);
}

void KorvalaInputMicPreInsert::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);
    slot.attachToMixerObject (object);
}

void KorvalaInputMicPreInsert::detachFromMixerObject()
{
    slot.detachFromMixerObject();
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
}
