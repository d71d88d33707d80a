/*
 * Starts a new session on the server first, then clears the manager's session file if there is a
 * manager, and reports success either way.
 */
#include "mixer/CMxNewSession.h"

#include "model/ApplicationServices.h"
#include "model/CMxTypes.h"
#include "engine/MixerSessionLoading.h"
#include "engine/SessionFileManager.h"

CMxNewSession::CMxNewSession()
    : CMxPostCommand ("newSession")
{
}

int CMxNewSession::execute (const juce::var&)
{
    MixerServer::NewSession (-1, ~uint64_t { 0 });

    if (auto* manager = ApplicationServices::get().getSessionFileManager())
        manager->ClearSessionFile();

    return kMxSuccess;
}
