#include "ui/blocks/KorvalaCROutputListener.h"

#include "ui/binding/MixerBlockComponent.h"
#include "ui/blocks/BlockSupport.h"

namespace
{
constexpr int monitorOutputIOType = 6;
}

void KorvalaCROutputListener::attachToCROutput (MixerBlockComponent* owner)
{
    if (owner == nullptr)
        return;

    auto* mixer = BlockSupport::mixerAbove (owner->getMixerObject());

    if (mixer == nullptr)
        return;

    for (int i = 0; i < mixer->NumChildrenOfType (kOutput); ++i)
    {
        auto* output = mixer->FindChild (kOutput, i);

        if (output != nullptr && output->GetIntValue (kPropIOType) == monitorOutputIOType)
        {
            crOutput = output;
            owner->addPropertyListener (kPropCRToSPDIF, output);
        }
    }
}

void KorvalaCROutputListener::detachFromCROutput()
{
    crOutput = nullptr;
}

void KorvalaCROutputListener::crOutputDestroyed (const void* object)
{
    if (object != nullptr && object == static_cast<const void*> (dynamic_cast<DMixer::CMxObject*> (crOutput)))
        crOutput = nullptr;
}

bool KorvalaCROutputListener::isMirroredDestination (int destination) const
{
    return crOutput != nullptr && crOutput->GetBoolValue (kPropCRToSPDIF) && (destination == 6 || destination == 7);
}

juce::Colour KorvalaCROutputListener::getMirroredItemColour()
{
    static const juce::Colour grey (100, 100, 100);
    return grey;
}
