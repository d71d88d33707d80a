/*
 * Keeps the mixer templates in a list in the order they were added and answers questions about
 * them by asking the templates. Lookups by mixer type id go through FindType, and an unknown id
 * yields null or an empty string.
 */
#include "model/MixerFactory.h"

#include "model/MixerTypeM64.h"
#include "model/MixerTypeT16.h"
#include "model/MixerTypeTalvern.h"

#include <juce_events/juce_events.h>

JUCE_IMPLEMENT_SINGLETON (MixerFactory)

MixerFactory::MixerFactory()
{
    AddType (std::make_unique<MixerTypeTalvern>());
    AddType (std::make_unique<MixerTypeT16>());
    AddType (std::make_unique<MixerTypeM64>());
}

MixerFactory::~MixerFactory()
{
    // Deletes the templates in reverse order of registration, which a vector clearing itself does
    // not promise.
    while (! types.empty())
        types.pop_back();

    // JUCE's singleton macro needs this, or its static pointer would still refer to the deleted
    // object.
    clearSingletonInstance();
}

MixerTypeBase* MixerFactory::FindType (int32_t mixerTypeId) const
{
    for (const auto& type : types)
        if (type->GetMixerTypeId() == mixerTypeId)
            return type.get();

    return nullptr;
}

int32_t MixerFactory::GetMixerTypeIdForDevice (int32_t deviceTypeCode) const
{
    // Searched from the back, so a later template wins over an earlier one serving the same
    // device.
    for (auto it = types.rbegin(); it != types.rend(); ++it)
        if ((*it)->SupportsDeviceType (deviceTypeCode))
            return (*it)->GetMixerTypeId();

    return -1;
}

juce::String MixerFactory::GetMixerTypeName (int32_t mixerTypeId) const
{
    const auto* type = FindType (mixerTypeId);
    return type != nullptr ? type->GetName() : juce::String();
}

juce::String MixerFactory::GetDefaultSession (int32_t mixerTypeId) const
{
    auto* type = FindType (mixerTypeId);
    return type != nullptr ? type->GetDefaultSession() : juce::String();
}

CMxBase* MixerFactory::CreateMixer (int32_t mixerTypeId, CMxBase* parent) const
{
    auto* type = FindType (mixerTypeId);
    return type != nullptr ? type->CreateMixer (parent) : nullptr;
}

int32_t MixerFactory::GetTypeIdAt (int32_t index) const
{
    return index >= 0 && index < GetNumTypes() ? types[(size_t) index]->GetMixerTypeId() : -1;
}

int32_t MixerFactory::AddType (std::unique_ptr<MixerTypeBase> type)
{
    if (type == nullptr)
        return -1;

    types.push_back (std::move (type));
    return GetNumTypes() - 1;
}
