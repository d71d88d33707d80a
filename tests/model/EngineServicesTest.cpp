#include "StandaloneEngineServices.h"

#include "model/MixerServerTree.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
juce::String installRefusal (const EngineServices& services)
{
    try
    {
        EngineServices::Install (services);
    }
    catch (const std::invalid_argument& refusal)
    {
        return refusal.what();
    }

    return {};
}
} // namespace

TEST (EngineServicesTest, ASetWithAnEmptyHookIsRefusedByNameAndTheSetInUseStays)
{
    const ScopedEngineServices installed (standaloneEngineServices());
    const auto* factoryInUse = EngineServices::Get().objectFactory.get();

    const struct
    {
        const char* name;
        std::function<void (EngineServices&)> empty;
    } cases[] = {
        { "objectFactory", [] (EngineServices& s) { s.objectFactory.reset(); } },
        { "sessionTreeLoader", [] (EngineServices& s) { s.sessionTreeLoader = nullptr; } },
        { "editKnobModeHandler", [] (EngineServices& s) { s.editKnobModeHandler = nullptr; } },
        { "runAfterReload", [] (EngineServices& s) { s.runAfterReload = nullptr; } },
        { "sessionControl", [] (EngineServices& s) { s.sessionControl.reset(); } },
        { "inputWait", [] (EngineServices& s) { s.inputWait = nullptr; } },
    };

    for (const auto& c : cases)
    {
        auto services = standaloneEngineServices();
        c.empty (services);
        EXPECT_EQ (installRefusal (services), "engine services without " + juce::String (c.name));
        EXPECT_EQ (EngineServices::Get().objectFactory.get(), factoryInUse) << c.name;
    }

    // An empty set names every hook.
    EXPECT_EQ (EngineServices().GetMissingHooks().size(), 20);
    EXPECT_TRUE (standaloneEngineServices().GetMissingHooks().isEmpty());
}

TEST (EngineServicesTest, RemovingTheSetLeavesEveryHookEmpty)
{
    {
        auto services = standaloneEngineServices();
        services.rootFactory = [] { return std::make_unique<CMxBase> (kRoot, "root", 1); };
        const ScopedEngineServices installed (std::move (services));
        EXPECT_TRUE (EngineServices::IsInstalled());
        EXPECT_TRUE (MixerServer::CreateRoot());
        MixerServer::DestroyRoot();
    }

    EXPECT_FALSE (EngineServices::IsInstalled());
    EXPECT_EQ (EngineServices::Get().GetMissingHooks().size(), 20);
    EXPECT_FALSE (MixerServer::CreateRoot()) << "no root factory";
}
