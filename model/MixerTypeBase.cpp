#include "model/MixerTypeBase.h"

#include <algorithm>

namespace
{
MixerTypeBase::CodeBuiltMixerBuilder& getBuilder()
{
    static MixerTypeBase::CodeBuiltMixerBuilder builder;
    return builder;
}
} // namespace

MixerTypeBase::MixerTypeBase (const juce::String& displayName, int32_t mixerTypeId)
    : name (displayName)
    , typeId (mixerTypeId)
{
}

void MixerTypeBase::AddDeviceType (int32_t code)
{
    deviceTypes.push_back (code);
}

bool MixerTypeBase::SupportsDeviceType (int32_t code) const
{
    return std::find (deviceTypes.begin(), deviceTypes.end(), code) != deviceTypes.end();
}

CMxBase* MixerTypeBase::CreateMixer (CMxBase* parent)
{
    const auto& builder = getBuilder();
    return builder && parent != nullptr ? builder (*this, parent) : nullptr;
}

void MixerTypeBase::SetCodeBuiltMixerBuilder (CodeBuiltMixerBuilder builder)
{
    getBuilder() = std::move (builder);
}
