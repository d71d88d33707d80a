#include "mixer/objects/CheckForDeviceChangeMessage.h"

#include "mixer/devices/MixerDeviceList.h"
#include "mixer/devices/MixerServerDevices.h"
#include "mixer/objects/CMxRoot.h"
#include "model/MixerServerTree.h"
#include "platform/prompt/PromptService.h"

CheckForDeviceChangeMessage::CheckForDeviceChangeMessage (CMxRoot* rootToCheck)
    : root (rootToCheck)
{
}

void CheckForDeviceChangeMessage::messageCallback()
{
    if (root == nullptr || root != MixerServer::GetRoot() || PromptService::isShowingPrompt())
        return;

    auto& devices = MixerServer::GetDeviceList();

    // The set tells the root's listeners (the application among them) and runs the root's device handling.
    if (devices.Refresh())
        (void) root->SetBoolValue (kPropDeviceListChanged, true, 0);

    // Only units a mixer type serves can want a mixer: a unit none serves would start the handling (suspending
    // and resuming the MADI mixers' plug-ins, announcing their names) every second.
    if ((uint32_t) devices.CountServedDevices() > (uint32_t) root->GetMixerCount())
        root->HandleDeviceChange();
}
