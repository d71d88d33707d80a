#pragma once

#include "engine/SessionFileManager.h"
#include "model/ApplicationServices.h"
#include "platform/services/ScopedInstall.h"
#include "remote/servers/CMxNtwk_Server.h"

#include "ScopedScriptedPrompts.h"
#include "TempHome.h"

#include <memory>
#include <optional>

class PromptService;

/** The whole engine as the program starts it: a fresh home, two simulated units on the driver and the bus, the
    application's session file manager, the mixer server started (with its session loader) and the network
    server on the loopback interface, discovery kept inside the process. The engine's timers are stopped; settle() runs what the engine queued. */
class StartedEngine
{
    TempHome home; // first: everything after it lives in the fresh home

public:
    StartedEngine();
    ~StartedEngine();

    /** Runs the messages and the queued model work until nothing is left (bounded in time). */
    static void settle();

    /** Brings back a running mixer state when an input left the engine without one. */
    void reset();

    SessionFileManager manager;
    std::unique_ptr<CMxNtwk_Server> server;

private:
    std::optional<ScopedScriptedPrompts> prompts;
    std::optional<ScopedInstall<std::unique_ptr<ApplicationServices>>> applicationServices;

    JUCE_DECLARE_NON_COPYABLE (StartedEngine)
};
