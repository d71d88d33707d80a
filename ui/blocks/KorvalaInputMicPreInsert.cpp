#include "ui/blocks/KorvalaInputMicPreInsert.h"

#include "ui/blocks/BlockSupport.h"

KorvalaInputMicPreInsert::KorvalaInputMicPreInsert (DMixer::CMxObject* input)
    : slot (input, kPropCustomIntegratedPreamp, kPropCustomIntegratedPreampExists, kPropCustomIntegratedPreampName,
            kPropCustomIntegratedPreampPower, "Preamp", KorvalaInsert::preampSlot)
{
    BlockSupport::styleCaption (label, "PREAMP");
    addAndMakeVisible (label);
    addAndMakeVisible (slot);
    setSize (74, 39);
}

KorvalaInputMicPreInsert::~KorvalaInputMicPreInsert()
{
    detachFromMixerObject();
}

void KorvalaInputMicPreInsert::resized()
{
    const int width = getWidth();
    label.setBounds (proportionOfWidth (0.5267f) - width / 2, 0, width, 16);
    slot.setBounds (1, 15, 73, 18);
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
