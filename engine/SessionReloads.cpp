/*
 * Keeps a picture of the model while loads nest. The first scope to open captures the units online
 * and the inputs with phantom power, inner scopes only move the depth count, and the last to close
 * empties both sets.
 */
#include "engine/SessionReloads.h"

#include "mixer/objects/CMxMixer.h"
#include "model/CMxBase.h"

SessionReloads::Scope::Scope (SessionReloads& r, CMxBase* root)
    : reloads (r)
{
    // The count rises even for a null root, so a scope nested in that one captures nothing either.
    if (++reloads.depth == 1 && root != nullptr)
        reloads.capture (*root);
}

SessionReloads::Scope::~Scope()
{
    if (--reloads.depth == 0)
    {
        reloads.onlineUnits.clear();
        reloads.phantomInputs.clear();
    }
}

bool SessionReloads::wasPhantomOnBefore (uint64_t hardwareId, int inputIndex) const
{
    return phantomInputs.count ({ hardwareId, inputIndex }) > 0;
}

void SessionReloads::capture (CMxBase& root)
{
    onlineUnits.clear();
    phantomInputs.clear();

    for (auto* mixer : CMxBase::ChildrenOf (&root, kMixer))
    {
        const auto id = CMxMixer::HardwareIdOf (mixer);

        if (mixer->GetBoolValue (kPropDeviceOnline))
            onlineUnits.insert (id);

        // The key holds the input's own index property, not the loop index i.
        for (int i = 0, n = mixer->NumChildrenOfType (kInput); i < n; ++i)
            if (auto* input = mixer->FindChild (kInput, i); input->GetBoolValue (kProp48VEnable))
                phantomInputs.insert ({ id, input->GetIntValue (kPropParentRelativeIndex) });
    }
}
