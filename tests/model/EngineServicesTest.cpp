/*
 * Checks how the set of engine hooks is installed, refused and removed. A set is shared
 * program-wide once installed, so the tests hold it in a scoped object that takes it out again at
 * the end of the scope. Installing checks for empty hooks first and throws with the name of the
 * missing one, leaving the current set untouched.
 */
#include "tests/model/ModelTestAccess.h"
#include "StandaloneEngineServices.h"

#include "model/MixerServerTree.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace
{
// Turns the exception into its text; an accepted set gives an empty string, which then fails the
// caller's comparison with the expected message.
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
    // Remembers the factory's address, so each refusal below can be shown to have left the very
    // same object in place.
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
        // Each round begins with a complete set and empties one hook, so the message can only name
        // that hook.
        auto services = standaloneEngineServices();
        c.empty (services);
        EXPECT_EQ (installRefusal (services), "engine services without " + juce::String (c.name));
        EXPECT_EQ (EngineServices::Get().objectFactory.get(), factoryInUse) << c.name;
    }

    EXPECT_TRUE (standaloneEngineServices().GetMissingHooks().isEmpty());
}

// Walks an empty set by address: each hook must lie inside the object and start at a place not
// seen before, so the summed sizes can match the object only if no member is skipped.
TEST (EngineServicesTest, TheCheckVisitsEveryMemberOnceAndAnEmptySetNamesThemAll)
{
    const EngineServices empty;
    const auto* first = reinterpret_cast<const char*> (&empty);
    size_t visitedBytes = 0;
    std::set<const char*> visitedAt;
    juce::StringArray names;

    empty.ForEachHook (
        [&] (const char* name, const auto& hook)
        {
            const auto* at = reinterpret_cast<const char*> (&hook);
            EXPECT_TRUE (at >= first && at + sizeof (hook) <= first + sizeof (EngineServices)) << name;
            EXPECT_TRUE (visitedAt.insert (at).second) << name << " visited twice";
            visitedBytes += sizeof (hook);
            names.add (name);
        });

    // Every hook is a std::function or a std::shared_ptr, so the members lie without padding between them: a member
    // the walk misses leaves bytes of the set unvisited.
    EXPECT_EQ (visitedBytes, sizeof (EngineServices));
    // The arrays compare in order, so the missing hooks must be reported in the order of the walk.
    EXPECT_EQ (empty.GetMissingHooks(), names);
}

TEST (EngineServicesTest, RemovingTheSetLeavesEveryHookEmpty)
{
    {
        // The inner block matters: its end destroys the scoped set, and the checks after it look
        // at the state that leaves behind.
        auto services = standaloneEngineServices();
        services.rootFactory = [] { return std::make_unique<CMxBase> (kRoot, "root", 1); };
        const ScopedEngineServices installed (std::move (services));
        EXPECT_TRUE (EngineServices::TestAccess::IsInstalled());
        EXPECT_TRUE (MixerServer::CreateRoot());
        // Destroys the root while its set is still installed, so the last CreateRoot starts
        // without one and its failure comes from the absent factory.
        MixerServer::DestroyRoot();
    }

    EXPECT_FALSE (EngineServices::TestAccess::IsInstalled());
    EXPECT_EQ (EngineServices::Get().GetMissingHooks(), EngineServices().GetMissingHooks());
    EXPECT_FALSE (MixerServer::CreateRoot()) << "no root factory";
}
