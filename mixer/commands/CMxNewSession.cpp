/*
 * Starts the default session first and then clears the session file, a step left out when there is
 * no file manager; the posted value is ignored.
 */
#include "mixer/commands/CMxNewSession.h"

#include "mixer/objects/MixerSessionControl.h"
#include "model/ApplicationServices.h"
#include "model/CMxFileMgr.h"
#include "model/CMxTypes.h"

CMxNewSession::CMxNewSession()
    : CMxPostCommand ("newSession")
{
}

int CMxNewSession::execute (const juce::var&)
{
    MixerSessionControl::get().NewSession (-1, ~uint64_t { 0 });

    if (auto* manager = ApplicationServices::get().getSessionFileManager())
        manager->ClearSessionFile();

    return kMxSuccess;
}
