#pragma once

#include <utility>

/** Installs one process-wide service for its own lifetime and puts back the one it replaced when it goes.

    A service is installed through its swap function, which installs what it is given and answers what was
    installed before (PromptService::install, ApplicationServices::install, VexaHost's and the plug-in windows'
    installers). Scopes nest: each puts back exactly what it found, so nothing outlives its owner.

    @code
    ScopedInstall prompts (&PromptService::install, std::make_unique<ScriptedPromptService>());
    @endcode
*/
template <typename Service>
class ScopedInstall
{
public:
    using Swap = Service (*) (Service);

    ScopedInstall (Swap swapFunction, Service service)
        : swap (swapFunction)
        , previous (swap (std::move (service)))
    {
    }

    ~ScopedInstall() { swap (std::move (previous)); }

    ScopedInstall (const ScopedInstall&) = delete;
    ScopedInstall& operator= (const ScopedInstall&) = delete;

private:
    Swap swap;
    Service previous;
};

// The service's type is the swap function's, whatever the given value converts from (a derived service, a lambda).
template <typename Service, typename Value>
ScopedInstall (Service (*) (Service), Value&&) -> ScopedInstall<Service>;
