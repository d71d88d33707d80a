#pragma once

#include "tests/support/ScopedEngineServices.h"

#include "mixer/objects/MixerSessionControl.h"
#include "model/CMxBase.h"
#include "model/CMxObjectFactory.h"
#include "model/CMxPostCommand.h"
#include "model/HeldWork.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "platform/prompt/PromptService.h"

#include <climits>

/** A factory that makes no object and finds no session newer than the program. */
class NoObjectFactory : public CMxObjectFactory
{
public:
    std::unique_ptr<CMxBase> CreateObject (int) override { return nullptr; }
    int GetClassVersion (int) override { return INT_MAX; }
};

/** A complete set of engine services whose hooks do what the model does without them: no objects or root are made,
    trees load as they are, nothing is asked, clocks run and waits sleep. Tests of the model replace the hooks they
    exercise. */
inline EngineServices standaloneEngineServices()
{
    EngineServices services;
    services.objectFactory = std::make_shared<NoObjectFactory>();
    services.rootFactory = [] { return std::unique_ptr<CMxBase>(); };
    services.codeBuiltMixerBuilder = [] (const MixerTypeBase&, CMxBase*) -> CMxBase* { return nullptr; };
    services.sessionTreeLoader = [] (juce::XmlElement& tree, uint64_t, bool add, std::function<void (int)> loaded)
    { MixerServer::LoadObjectTreeInPlace (MixerServer::GetRoot(), &tree, add, std::move (loaded)); };
    services.treeLoadScope = [] (bool, const std::function<void()>& load) { load(); };
    services.isolateStateQuery = [] { return false; };
    services.loadAbandonQuery = [] { return false; };
    services.commandMaker = [] { return std::vector<std::unique_ptr<CMxPostCommand>>(); };
    services.sessionFileLoader = [] (const juce::File&, bool, std::function<void (int)> loaded)
    {
        if (loaded)
            loaded (kMxErrSession);
    };
    services.editKnobModeHandler = [] (int) {};
    services.destinationNamer = [] (int, bool, int) { return juce::String(); };
    services.isSessionLoaded = [] { return false; };
    services.isReloadInProgress = [] { return false; };
    services.wasPhantomOnBeforeReload = [] (CMxBase&) { return false; };
    services.runAfterReload = [] (std::function<void()> question) { question(); };
    services.heldWork = std::make_shared<HeldWork> (HeldWork::Model {
        [] (bool waitsForPrompts) {
            return waitsForPrompts && PromptService::isShowingPrompt() ? juce::String ("a prompt is open")
                                                                       : juce::String();
        },
        [] { return uint64_t { 0 }; }, [] { return MixerServer::GetSessionEditCount(); },
        [] { return juce::Time::getMillisecondCounterHiRes(); } });
    services.sessionControl = std::make_shared<MixerSessionControl>();
    services.tickSource = [] { return juce::Time::getMillisecondCounter(); };
    services.millisecondSource = [] { return juce::Time::getMillisecondCounter(); };
    services.rootWait = [] (int milliseconds) { juce::Thread::sleep (milliseconds); };
    services.inputWait = services.rootWait;
    return services;
}
