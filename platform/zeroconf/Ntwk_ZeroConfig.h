#pragma once

#include "platform/zeroconf/Ntwk_Client_ZeroConfig.h"
#include "platform/zeroconf/Ntwk_Server_ZeroConfig.h"

#include <memory>

/** Makes the publishers and browsers of service discovery, on the backend in use: the Avahi daemon by default,
    or the in-process registry (Ntwk_ZeroConfigRegistry), which tests choose so that nothing leaves the process. */
class Ntwk_ZeroConfig
{
public:
    enum class Backend
    {
        avahi,    ///< publish and browse through the Avahi daemon on the system D-Bus
        inProcess ///< publish and browse among the objects of this process only
    };

    /** The backend in use. */
    static Backend getBackend();

    /** A new publisher on the backend in use. */
    static std::unique_ptr<Ntwk_Server_ZeroConfig> createPublisher();
    /** A new browser for a service type on the backend in use; it does not search until startSearch. */
    static std::unique_ptr<Ntwk_Client_ZeroConfig> createBrowser (const juce::String& serviceType,
                                                                  Ntwk_Client_ZeroConfig::Client& client);

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Chooses the backend for publishers and browsers made from now on. */
    static void setBackend (Backend backend);
};
