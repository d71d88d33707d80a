#pragma once

#include "platform/zeroconf/Ntwk_ServerInfo.h"

#include <map>

/** Browses DNS-SD for one service type and tells its client of every service resolved and every service gone.

    Implementations deliver their events on the message thread through addService, removeService,
    removeAllServices and restartSearch; the base keeps the resolved records by service name.
*/
class Ntwk_Client_ZeroConfig
{
public:
    /** What a browser tells of the services it finds. Both calls come on the message thread. */
    class Client
    {
    public:
        virtual ~Client() = default;
        /** A service was resolved. */
        virtual void addServerInfo (const Ntwk_ServerInfo& record) = 0;
        /** A service that was resolved went away. */
        virtual void removeServerInfo (const Ntwk_ServerInfo& record) = 0;
    };

    /** A browser for the service type (with its trailing dot) that reports to the client. */
    Ntwk_Client_ZeroConfig (const juce::String& serviceType, Client& client);
    virtual ~Ntwk_Client_ZeroConfig() = default;

    /** Starts (or starts again) the search. */
    virtual void startSearch() = 0;
    /** Stops the search; resolved services stay known. */
    virtual void stopSearch() = 0;

    /** The service type searched for. */
    const juce::String& getServiceType() const noexcept { return serviceType; }

protected:
    /** Stores a resolved service by name and passes it to the client. */
    void addService (const Ntwk_ServerInfo& record);
    /** Forgets the service of that name and tells the client; a name not known is ignored. */
    void removeService (const juce::String& name);
    /** Tells the client every known service went away and forgets them all. */
    void removeAllServices();
    /** Stops and starts the search again. */
    void restartSearch();

private:
    const juce::String serviceType;
    Client& client;
    std::map<juce::String, Ntwk_ServerInfo> services;

    JUCE_DECLARE_NON_COPYABLE (Ntwk_Client_ZeroConfig)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The services resolved so far, by name. */
    const std::map<juce::String, Ntwk_ServerInfo>& getServices() const noexcept { return services; }
};
