#pragma once

#include "platform/zeroconf/Ntwk_Client_ZeroConfig.h"
#include "platform/zeroconf/Ntwk_Server_ZeroConfig.h"

#include <memory>
#include <vector>

/** Service discovery among the objects of this process: publishers enter services in one registry, browsers of
    the same type hear of them. Records carry the host name "localhost" and no address, as a resolved service
    from the network would. A name already taken gets Avahi's alternative form ("Name #2"). Events reach the
    browsers through the message loop, as they would from a daemon. Message thread only. */
class Ntwk_ZeroConfigRegistry
{
public:
    /** The one registry of the process. */
    static Ntwk_ZeroConfigRegistry& getInstance();

    /** A publisher that enters its service here. */
    std::unique_ptr<Ntwk_Server_ZeroConfig> createPublisher();
    /** A browser that hears of this registry's services of one type. */
    std::unique_ptr<Ntwk_Client_ZeroConfig> createBrowser (const juce::String& serviceType,
                                                           Ntwk_Client_ZeroConfig::Client& client);

private:
    class Publisher;
    class Browser;

    struct Entry
    {
        const Publisher* publisher;
        Ntwk_ServerInfo record;
    };

    Ntwk_ZeroConfigRegistry() = default;

    void publish (const Publisher& publisher, const juce::String& type, const juce::String& name, int port);
    void withdraw (const Publisher& publisher);
    int addBrowser (Browser& browser);
    void removeBrowser (int browserID);
    void announce (int browserID, const Ntwk_ServerInfo& record, bool added);
    void announceToAll (const Ntwk_ServerInfo& record, bool added);

    std::vector<Entry> entries;
    std::map<int, Browser*> browsers;
    int nextBrowserID = 1;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Every service published now. */
    std::vector<Ntwk_ServerInfo> getPublishedServices() const;
};
