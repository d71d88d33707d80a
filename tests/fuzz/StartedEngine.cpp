/*
 * Builds and tears down a running mixer engine over two simulated units, so that inputs can be run
 * against it one after another. Construction prepares the simulated surroundings first, then
 * starts the mixer server and last the network server; destruction stops the two servers in the
 * opposite order. With the timers stopped, queued work advances when the message loop is run,
 * which settle() does, while reset() restores the running state between inputs.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "StartedEngine.h"

#include "MessageLoop.h"

#include "engine/MixerServer.h"
#include "engine/MixerServerUpdateTimer.h"
#include "engine/MixerSessionLoading.h"
#include "mixer/objects/CMxRoot.h"
#include "model/ApplicationServices.h"
#include "model/GlobalSettings.h"
#include "platform/paths/Paths.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "platform/simulation/SimulationScenarioSource.h"
#include "platform/vexa2/Vexa2Simulation.h"
#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"

namespace
{
class FuzzApplicationServices : public ApplicationServices
{
public:
    // Keeps a reference, so the session file manager must outlive this object.
    explicit FuzzApplicationServices (SessionFileManager& m)
        : manager (m)
    {
    }

    SessionFileManager* getSessionFileManager() override { return &manager; }
    // Reports success but drops the command.
    bool invokeCommandAsync (int) override { return true; }

private:
    SessionFileManager& manager;
};

SimulationScenario::Unit talvern (uint64_t hardwareId)
{
    SimulationScenario::Unit unit;
    unit.hardwareId = hardwareId;
    unit.deviceKind = 3;
    unit.liveMeters = false;
    SimulationScenario::Dice dice;
    // The id is added to a fixed base: 32768 (0x8000) gives 0x0001F2FFFE008000, and 32769 ends in
    // 8001. Only 32768 becomes master.
    dice.guid = 0x0001F2FFFE000000ull + hardwareId;
    dice.master = hardwareId == 32768;
    unit.dice = dice;
    return unit;
}
} // namespace

StartedEngine::StartedEngine()
{
    Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
    // Written before the mixer server starts, so that the zero wait for hardware is in place by
    // then.
    Paths::getSettingsFile ("QX Mixer Engine")
        .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE "
                          "name=\"MsecToWaitOnHWConnect\" val=\"0\"/></PROPERTIES>\n");
    SimulationScenarioSource::reload();
    Vexa2Simulation::reset();
    tcat::dice::simulation::get().reset();
    SimulationScenarioSource::modify ([] (SimulationScenario& s) { s.units = { talvern (32768), talvern (32769) }; });

    prompts.emplace();
    GlobalSettings::deleteInstance();
    manager.SetDefaultMixerTypeId (0);
    applicationServices.emplace (&ApplicationServices::install, std::make_unique<FuzzApplicationServices> (manager));

    MixerServer::Start();
    MixerServer::GetUpdateTimer()->stopTimers();
    settle();

    server = std::make_unique<CMxNtwk_Server> (0);
    server->setListenAddress ("127.0.0.1");
    server->start();
    settle();
}

StartedEngine::~StartedEngine()
{
    server.reset();
    MixerServer::Stop();
    // Uninstalled while the manager it refers to still exists.
    applicationServices.reset();
    GlobalSettings::deleteInstance();
    settle();
    tcat::dice::simulation::get().reset();
    prompts.reset();
    SimulationScenarioSource::reload();
}

void StartedEngine::settle()
{
    const auto end = juce::Time::getMillisecondCounter() + 2000;

    // The loop body comes first, so messages get one pass even when no work is queued.
    do
        runMessageLoopFor (1);
    while (MixerServer::GetNumQueuedWork() > 0 && juce::Time::getMillisecondCounter() < end);
}

void StartedEngine::reset()
{
    // A missing root, or one of another type, fails the cast and is left alone.
    if (auto* root = dynamic_cast<CMxRoot*> (MixerServer::GetRoot()))
        if (root->GetIntValue (kPropMixerState) != kMixerStateRunning)
            (void) root->SetIntValue (kPropMixerState, kMixerStateRunning, 0); // a root takes every state
}
