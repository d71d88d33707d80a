/*
 * Maps object type numbers to new mixer objects and registers that mapping, with the root and
 * code-built mixer builders, in the engine services. BuildChannels creates its channels through
 * the same function.
 */
#include "mixer/objects/CreateMixerObject.h"

#include "mixer/objects/CMxAuxBus.h"
#include "mixer/plugins/CMxEffect.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxOutput.h"
#include "mixer/objects/CMxRoot.h"
#include "mixer/objects/CodeBuiltMixer.h"
#include "model/EngineServices.h"

std::unique_ptr<CMxBase> CreateMixerObject (int objectType)
{
    switch (objectType)
    {
        case kRoot: return std::make_unique<CMxRoot>();
        case kMixer: return std::make_unique<CMxMixer>();

        case kInput: return std::make_unique<CMxInput>();
        case kAuxBus: return std::make_unique<CMxAuxBus>();
        case kOutput: return std::make_unique<CMxOutput>();
        case kEffect: return std::make_unique<CMxEffect>();

        default: return nullptr;
    }
}

int MixerObjectFactory::GetClassVersion (int objectType)
{
    // The root is not built just to be asked (building it opens the DICE layer).
    if (objectType == kRoot)
        return CMxRoot::kClassVersion;

    // The version is asked of a temporary object, which is destroyed on return; a type that cannot
    // be created answers 0.
    const auto object = CreateMixerObject (objectType);
    return object != nullptr ? object->GetClassVersion() : 0;
}

void MixerObjectFactory::AddTo (EngineServices& services)
{
    services.objectFactory = std::make_shared<MixerObjectFactory>();
    services.codeBuiltMixerBuilder = &CodeBuiltMixer::CreateMixer;
    // The root is built only when this function is called, so registering the services does not
    // create one.
    services.rootFactory = [] { return std::unique_ptr<CMxBase> (std::make_unique<CMxRoot>()); };
}
