/*
 * Holds the one process-wide set of engine hooks and swaps it as a whole. Get returns a reference
 * to the same storage throughout, so a reference kept across Install or Remove shows the new
 * contents, not the old set.
 */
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
    ForEachHook (
        [&missing] (const char* name, const auto& hook)
        {
            // The visitor is generic because hooks are either std::function or shared_ptr, and
            // both compare with nullptr.
            if (hook == nullptr)
                missing.add (name);
        });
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
    // Checking before anything is assigned means a refused set leaves the current one untouched.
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
