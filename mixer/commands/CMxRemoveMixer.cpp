#include "mixer/commands/CMxRemoveMixer.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxPath.h"
#include "mixer/objects/MixerSessionControl.h"

CMxRemoveMixer::CMxRemoveMixer()
    : CMxPostCommand ("removeMixer")
{
}

void CMxRemoveMixer::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
        object->setProperty ("path", "<path>");
}

int CMxRemoveMixer::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    // Only a mixer is removed: the removal goes by the object's index among its kind, which for any other object
    // would name an unrelated mixer.
    auto* mixer = dynamic_cast<CMxMixer*> (CMxPath::FindObject (command["path"].toString()));

    if (mixer == nullptr || mixer->GetBoolValue (kPropDeviceOnline))
        return kMxErrCommand;

    MixerSessionControl::get().RemoveMixer (mixer);
    return kMxSuccess;
}
