#include "mixer/CreateMixerObject.h"

#include "mixer/CMxEffect.h"
#include "mixer/CMxInput.h"
#include "mixer/CMxMixer.h"
#include "mixer/CMxRoot.h"
#include "model/MixerServer.h"

namespace
{
// The channels of a mixer. Placeholder for aux buses and outputs until their classes exist: they are not made
// yet, so a session load skips them.
std::unique_ptr<CMxBase> createChannelObject (int objectType)
{
    switch (objectType)
    {
        case kInput: return std::make_unique<CMxInput>();
        default: return nullptr;
    }
}
} // namespace

std::unique_ptr<CMxBase> CreateMixerObject (int objectType)
{
    switch (objectType)
    {
        case kRoot: return std::make_unique<CMxRoot>();
        case kMixer: return std::make_unique<CMxMixer>();

        case kEffect: return std::make_unique<CMxEffect>();

        case kInput:
        case kAuxBus:
        case kOutput: return createChannelObject (objectType);

        default: return nullptr;
    }
}

int MixerObjectFactory::GetClassVersion (int objectType)
{
    // The root is not built just to be asked (building it opens the DICE layer).
    if (objectType == kRoot)
        return CMxRoot::kClassVersion;

    const auto object = CreateMixerObject (objectType);
    return object != nullptr ? object->GetClassVersion() : 0;
}

void MixerObjectFactory::Install()
{
    CMxObjectFactory::Install (std::make_unique<MixerObjectFactory>());
    MixerServer::SetRootFactory ([] { return std::unique_ptr<CMxBase> (std::make_unique<CMxRoot>()); });
}
