/*
 * Walks the parts with ForEachPart twice: once to find empty ones, then to install each through
 * its own installer. Every installation is held by an object that undoes it when destroyed, so the
 * lifetime of the list is the lifetime of the services.
 */
#include "ProgramServices.h"

#include "platform/services/ScopedInstall.h"

#include <stdexcept>
#include <type_traits>

// Scopes for different service types share the base Installed, so that one vector can hold them
// all.
template <typename Service>
struct ProgramServices::InstalledPart final : Installed
{
    InstalledPart (Service (*install) (Service), Service service)
        : scope (install, std::move (service))
    {
    }

    ScopedInstall<Service> scope;
};

ProgramServices::ProgramServices (Parts parts)
{
    // Checked before the first installer is called, so a throw leaves every service as it was.
    if (const auto missing = getMissingParts (parts); ! missing.isEmpty())
        throw std::invalid_argument ("program services without " + missing.joinIntoString (", ").toStdString());

    parts.ForEachPart (
        [this] (const char*, auto& part, auto install)
        {
            using Service = std::decay_t<decltype (part)>;
            installed.push_back (std::make_unique<InstalledPart<Service>> (install, std::move (part)));
        });
}

ProgramServices::~ProgramServices()
{
    // Emptied from the back by hand, since the standard does not promise in which order a vector
    // destroys its elements.
    while (! installed.empty())
        installed.pop_back();
}

juce::StringArray ProgramServices::getMissingParts (const Parts& parts)
{
    juce::StringArray missing;
    parts.ForEachPart (
        [&missing] (const char* name, const auto& part, auto)
        {
            // This part is a set of functions and has no null state of its own, so each function
            // is checked and reported as "pluginWindows." and its name. With if constexpr the
            // comparison with nullptr below is not compiled for it.
            if constexpr (std::is_same_v<std::decay_t<decltype (part)>, PluginWindowServices>)
            {
                part.ForEachService (
                    [&] (const char* service, const auto& function)
                    {
                        if (function == nullptr)
                            missing.add (juce::String (name) + "." + service);
                    });
            }
            else if (part == nullptr)
            {
                missing.add (name);
            }
        });
    return missing;
}
