/*
 * Asks the tree's root for a unit's mixer; a missing root, or one without this interface, gives
 * null.
 */
#include "mixer/devices/MixerDeviceListRoot.h"

#include "model/CMxBase.h"
#include "model/MixerServerTree.h"

#include <juce_events/juce_events.h>

CMxBase* MixerDeviceListRoot::FindMixerOfUnitInRoot (uint64_t hardwareId)
{
    auto* root = dynamic_cast<MixerDeviceListRoot*> (MixerServer::GetRoot());
    return root != nullptr ? root->FindMixerOfUnit (hardwareId) : nullptr;
}
