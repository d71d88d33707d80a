// A mixer engine in a process of its own, for tests that reach it across processes: the simulated units of the
// inherited home, and the network server on 127.0.0.1 and the port given (0: a free one). Once it listens, it
// writes the port to the file given as the second argument; it runs until it is killed.
#include "model/ApplicationServices.h"
#include "engine/MixerServer.h"
#include "engine/SessionFileManager.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "platform/services/ScopedInstall.h"
#include "remote/servers/CMxNtwk_Server.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class Services : public ApplicationServices
{
public:
    explicit Services (SessionFileManager& m)
        : manager (m)
    {
    }
    SessionFileManager* getSessionFileManager() override { return &manager; }

private:
    SessionFileManager& manager;
};
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
        return 2;

    const juce::ScopedJuceInitialiser_GUI juce;
    const ScopedInstall prompts (&PromptService::install, std::make_unique<ScriptedPromptService>());

    SessionFileManager manager;
    manager.SetDefaultMixerTypeId (3);
    const ScopedInstall services (&ApplicationServices::install, std::make_unique<Services> (manager));
    juce::UndoManager undo;
    MixerServer::Start ({ {}, &undo });

    CMxNtwk_Server server (juce::String (argv[1]).getIntValue());
    server.setListenAddress ("127.0.0.1");

    if (! server.start() || ! server.isListening())
        return 1;

    // Written whole, then renamed, so the waiting test never reads half a number.
    const juce::File portFile (juce::String::fromUTF8 (argv[2]));
    const auto partial = portFile.getSiblingFile (portFile.getFileName() + ".part");

    if (! partial.replaceWithText (juce::String (server.getPort())) || ! partial.moveFileTo (portFile))
        return 1;

    juce::MessageManager::getInstance()->runDispatchLoop();
    return 0;
}
