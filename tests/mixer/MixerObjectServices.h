#pragma once

#include "engine/MixerServer.h"
#include "mixer/objects/MixerSessionControl.h"
#include "model/CMxBase.h"
#include "model/EngineServices.h"
#include "model/MixerSessionXml.h"

/** The running program's engine services without the engine's own session handling, for mixer objects that run
    without a started engine: trees load as they are, no reload runs, the session control changes nothing and no
    session file loads. */
inline EngineServices mixerObjectServices()
{
    auto services = MixerServer::MakeServices();
    services.sessionTreeLoader = [] (juce::XmlElement& tree, uint64_t, bool add, std::function<void (int)> loaded)
    { MixerServer::LoadObjectTreeInPlace (MixerServer::GetRoot(), &tree, add, std::move (loaded)); };
    services.sessionFileLoader = [] (const juce::File&, bool, std::function<void (int)> loaded)
    {
        if (loaded)
            loaded (kMxErrSession);
    };
    services.isSessionLoaded = [] { return false; };
    services.isReloadInProgress = [] { return false; };
    services.wasPhantomOnBeforeReload = [] (CMxBase&) { return false; };
    services.runAfterReload = [] (std::function<void()> question) { question(); };
    services.sessionControl = std::make_shared<MixerSessionControl>();
    return services;
}
