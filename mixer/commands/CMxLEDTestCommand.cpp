/*
 * Turns a path and a mode number into one call on the identify sequencer. All checks come before
 * that call, so a refused command sends nothing.
 */
#include "mixer/commands/CMxLEDTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxPath.h"
#include "mixer/devices/IdentifyLEDSequencer.h"
#include "mixer/devices/MixerServerDevices.h"
#include "model/CMxFailureLog.h"

#include <limits>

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
    // Kept at 64 bits until the range test below: cut to 32 bits at once, 4294967297 would pass as
    // mode 1.
    const auto mode = ReadInteger (command, "mode", 0);

    if (! mode)
        return kMxErrProperty;

    // A mode beyond 32 bits is refused, not cut to another mode.
    if (*mode < std::numeric_limits<int32_t>::min() || *mode > std::numeric_limits<int32_t>::max())
    {
        CMxFailureLog::Report (GetName() + ": mode " + juce::String (*mode) + " is beyond 32 bits");
        return kMxErrProperty;
    }

    // Only a mixer has a unit whose LEDs the mode can reach.
    auto* mixer = dynamic_cast<CMxMixer*> (CMxPath::FindObject (path));

    if (mixer == nullptr)
    {
        CMxFailureLog::Report (GetName() + ": \"" + path + "\" names no mixer");
        return kMxErrProperty;
    }

    // The range test above makes the narrowing of the mode lossless. The online property is not
    // asked here, unlike in the identify command.
    MixerServer::GetIdentifySequencer().SetLEDMode ((uint64_t) mixer->GetInt64Value (kPropDeviceHwID), (int32_t) *mode);
    return kMxSuccess;
}
