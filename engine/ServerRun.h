#pragma once

#include "model/HeldWork.h"
#include "engine/PipeServerHandle.h"
#include "engine/SessionReloads.h"
#include "engine/MixerServerUpdateTimer.h"
#include "mixer/devices/ServerUnits.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "platform/prompt/PromptService.h"

#include <memory>
#include <vector>

namespace juce
{
class UndoManager;
}

/** What one run of the mixer server holds: MixerServer::Start makes it and Stop destroys it, so nothing of a run
    reaches the next. Touched only on the message thread. Work that waits (a wake's notice, the mixdown notice) holds
    it weakly and does nothing once its run has ended. */
struct ServerRun
{
    /** The run in progress, or null between runs; its only owner. */
    static std::shared_ptr<ServerRun>& current();

    juce::UndoManager* undoManager = nullptr; // the application's, for the run
    std::unique_ptr<PipeServerHandle> pipeServer;
    std::unique_ptr<MixerServerUpdateTimer> updateTimer;
    std::unique_ptr<ServerUnits> units; // the run's driver reference, unit list and identify sequencer
    PluginInstancePtr inputProcessor;
    uint32_t devicesAtSleep = 0;
    uint32_t wakeGeneration = 0; // a sleep ends what the wake before waits for
    int ticksHeld = 0;
    int connectingNotices = 0;
    std::vector<std::weak_ptr<PromptService::Reply>> noticesShown; // closed by a stop, as no unit settles then
    bool mixdownMode = false;
    bool running = false; // set once the start is complete
    SessionReloads reloads;
    std::shared_ptr<HeldWork> heldWork; // the run's engine services share it; what waits ends with the run
};
