#include "TCATPALSystem.h"

#include "sdk/tcat/host/pal/lock.h"

TCATPALSystem::TCATPALSystem()
{
    // Make the broadcaster's weak reference now, on this thread, rather than first on the notification thread.
    const juce::WeakReference<juce::ActionBroadcaster> primed (this);
}

TCATPALSystem::~TCATPALSystem()
{
    close();
}

tcat::dice::reference<TCATPALSystem> TCATPALSystem::Create()
{
    auto system = std::make_shared<TCATPALSystem>();

    try
    {
        system->create();
    }
    catch (...)
    {
        system->close();
        throw;
    }

    return system;
}

void TCATPALSystem::update_buslist()
{
    tcat::dice::system_impl::update_buslist();

    const tcat::dice::lock::scoped held;
    sendActionMessage ("TCATPALSystem-update_buslist");
}
