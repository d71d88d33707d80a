#include "model/EngineServices.h"

#include "model/CMxObjectFactory.h"

#include <juce_events/juce_events.h>

#include <stdexcept>

namespace
{
struct InstalledEngineServices
{
    EngineServices services;
    bool installed = false;
};

// Never destroyed: objects that outlive static destruction may still ask for a hook.
InstalledEngineServices& installedEngineServices()
{
    static auto& installed = *new InstalledEngineServices();
    return installed;
}
} // namespace

juce::StringArray EngineServices::GetMissingHooks() const
{
    juce::StringArray missing;
    const auto check = [&missing] (bool present, const char* name)
    {
        if (! present)
            missing.add (name);
    };

    check (objectFactory != nullptr, "objectFactory");
    check (rootFactory != nullptr, "rootFactory");
    check (codeBuiltMixerBuilder != nullptr, "codeBuiltMixerBuilder");
    check (sessionTreeLoader != nullptr, "sessionTreeLoader");
    check (treeLoadScope != nullptr, "treeLoadScope");
    check (isolateStateQuery != nullptr, "isolateStateQuery");
    check (loadAbandonQuery != nullptr, "loadAbandonQuery");
    check (commandMaker != nullptr, "commandMaker");
    check (sessionFileLoader != nullptr, "sessionFileLoader");
    check (editKnobModeHandler != nullptr, "editKnobModeHandler");
    check (destinationNamer != nullptr, "destinationNamer");
    check (isSessionLoaded != nullptr, "isSessionLoaded");
    check (isReloadInProgress != nullptr, "isReloadInProgress");
    check (wasPhantomOnBeforeReload != nullptr, "wasPhantomOnBeforeReload");
    check (runAfterReload != nullptr, "runAfterReload");
    check (sessionControl != nullptr, "sessionControl");
    check (tickSource != nullptr, "tickSource");
    check (millisecondSource != nullptr, "millisecondSource");
    check (rootWait != nullptr, "rootWait");
    check (inputWait != nullptr, "inputWait");
    return missing;
}

const EngineServices& EngineServices::Get()
{
    return installedEngineServices().services;
}

bool EngineServices::IsInstalled()
{
    return installedEngineServices().installed;
}

void EngineServices::Install (EngineServices services)
{
    if (const auto missing = services.GetMissingHooks(); ! missing.isEmpty())
        throw std::invalid_argument ("engine services without " + missing.joinIntoString (", ").toStdString());

    auto& installed = installedEngineServices();
    installed.services = std::move (services);
    installed.installed = true;
}

void EngineServices::Remove()
{
    auto& installed = installedEngineServices();
    installed.services = {};
    installed.installed = false;
}
