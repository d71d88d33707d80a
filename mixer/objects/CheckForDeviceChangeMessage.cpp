#include "mixer/objects/CheckForDeviceChangeMessage.h"

#include "mixer/devices/MixerDeviceList.h"
#include "mixer/devices/MixerServerDevices.h"
#include "mixer/objects/CMxRoot.h"
#include "model/MixerServerTree.h"
#include "platform/prompt/PromptService.h"

namespace
{
// A check runs one at a time: one waiting for a prompt that it opened leaves the next to a later second.
bool checking = false;
} // namespace

CheckForDeviceChangeMessage::CheckForDeviceChangeMessage (CMxRoot* rootToCheck)
    : root (rootToCheck)
{
}

void CheckForDeviceChangeMessage::messageCallback()
{
    // A unit settling behind the connecting notice holds the device change it came from: the units are looked at
    // again once it has settled.
    if (root == nullptr || root != MixerServer::GetRoot() || checking || root->IsUnitSettling())
        return;

    // A session being cleared or loaded is checked again the next second.
    if (const auto state = root->GetIntValue (kPropMixerState);
        state == kMixerStateLoading || state == kMixerStateClearing)
        return;

    const juce::ScopedValueSetter<bool> running (checking, true);
    auto& devices = MixerServer::GetDeviceList();
    const bool changed = devices.Refresh();

    // While a prompt waits for the user, the mixers follow their units leaving and coming back (online state,
    // meters), but a unit without a mixer waits until the prompt has closed: taking it over may replace the
    // session the prompt is about.
    if (PromptService::isShowingPrompt())
    {
        if (changed)
        {
            root->HoldDeviceChangeForPrompt();
            root->CheckMixersForOnlineStatusChanges();
        }

        return;
    }

    // The set tells the root's listeners (the application among them) and runs the root's device handling.
    if (root->TakeDeviceChangeHeldForPrompt() || changed)
        (void) root->SetBoolValue (kPropDeviceListChanged, true, 0);

    root->TakeUnitsWithoutMixer();
}
