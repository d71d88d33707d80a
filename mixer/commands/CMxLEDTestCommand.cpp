#include "mixer/commands/CMxLEDTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxPath.h"
#include "mixer/devices/IdentifyLEDSequencer.h"
#include "mixer/devices/MixerServerDevices.h"

CMxLEDTestCommand::CMxLEDTestCommand()
    : CMxPostCommand ("ledtest")
{
}

void CMxLEDTestCommand::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
        object->setProperty ("path", "<path>");
}

int CMxLEDTestCommand::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrProperty;

    const auto path = command["path"].toString();
    const auto mode = command["mode"].toString().getIntValue();
    auto* object = CMxPath::FindObject (path);

    if (object == nullptr)
        return kMxErrProperty;

    if (auto* mixer = dynamic_cast<CMxMixer*> (object))
        MixerServer::GetIdentifySequencer().SetLEDMode ((uint64_t) mixer->GetInt64Value (kPropDeviceHwID), mode);

    return kMxSuccess;
}
