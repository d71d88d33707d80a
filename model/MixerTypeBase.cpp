/*
 * Keeps the device type codes a template serves as a list searched from the front, and passes
 * building in code on to a builder taken from the engine services.
 */
#include "model/MixerTypeBase.h"

#include "model/EngineServices.h"

#include <algorithm>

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
    // A null parent or an empty builder gives null before anything is called.
    const auto& builder = EngineServices::Get().codeBuiltMixerBuilder;
    return builder && parent != nullptr ? builder (*this, parent) : nullptr;
}
