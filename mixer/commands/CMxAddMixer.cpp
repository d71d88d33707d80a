/*
 * Checks a posted mixer type and the number of mixers in the session, then leaves the adding to
 * the current session control. Only a malformed command is an error.
 */
#include "mixer/commands/CMxAddMixer.h"

#include "mixer/objects/MixerSessionControl.h"
#include "model/CMxBase.h"
#include "model/MixerServerTree.h"

CMxAddMixer::CMxAddMixer()
    : CMxPostCommand ("addMixer")
{
}

void CMxAddMixer::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
        object->setProperty ("type", "<type>");
}

int CMxAddMixer::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    const auto read = ReadInteger (command, "type", 0);

    if (! read)
        return kMxErrCommand;

    // Read at full width, so no large number wraps round into a valid type; negative types compare as large.
    const auto type = static_cast<uint64_t> (*read);
    auto* root = MixerServer::GetRoot();

    if (type < 5 && root != nullptr)
    {
        // The requested type sets the limit, but mixers of every type count towards it: with two
        // present, type 0 is turned down while an M64 can still be added.
        const int limit = type == kMixerTypeM64 ? 4 : 2;

        if (root->NumChildrenOfType (kMixer) < limit)
            MixerSessionControl::get().AddMixer ((int) type);
    }

    return kMxSuccess;
}
