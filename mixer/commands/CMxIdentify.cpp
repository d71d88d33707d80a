/*
 * Looks up the mixer that a path names and, when it is online, hands its hardware ID to the device
 * layer.
 */
#include "mixer/commands/CMxIdentify.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxPath.h"
#include "mixer/devices/MixerServerDevices.h"

CMxIdentify::CMxIdentify()
    : CMxPostCommand ("identify")
{
}

void CMxIdentify::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
        object->setProperty ("path", "<path>");
}

int CMxIdentify::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    // The cast gives null for an object that is no mixer, so one null test covers that case and a
    // null lookup.
    auto* mixer = dynamic_cast<CMxMixer*> (CMxPath::FindObject (command["path"].toString()));

    if (mixer == nullptr || ! mixer->GetBoolValue (kPropDeviceOnline))
        return kMxErrCommand;

    MixerServer::IdentifyDevice ((uint64_t) mixer->GetInt64Value (kPropDeviceHwID));
    return kMxSuccess;
}
