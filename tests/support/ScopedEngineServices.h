#pragma once

#include "tests/model/ModelTestAccess.h"
#include "model/EngineServices.h"

#include <functional>

/** Installs a set of engine services for its lifetime, then puts back the set that was in use before (or none). */
class ScopedEngineServices
{
public:
    explicit ScopedEngineServices (EngineServices services)
        : previous (EngineServices::Get())
        , hadSet (EngineServices::TestAccess::IsInstalled())
    {
        EngineServices::Install (std::move (services));
    }

    ~ScopedEngineServices()
    {
        if (hadSet)
            EngineServices::Install (previous);
        else
            EngineServices::Remove();
    }

    ScopedEngineServices (const ScopedEngineServices&) = delete;
    ScopedEngineServices& operator= (const ScopedEngineServices&) = delete;

    /** Installs the set in use with some hooks replaced. */
    static void change (const std::function<void (EngineServices&)>& edit)
    {
        auto services = EngineServices::Get();
        edit (services);
        EngineServices::Install (std::move (services));
    }

private:
    EngineServices previous;
    bool hadSet;
};
