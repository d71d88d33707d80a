#pragma once

#include "platform/zeroconf/Ntwk_Client_ZeroConfig.h"

#include <atomic>
#include <memory>
#include <set>
#include <string>

struct AvahiThreadedPoll;
struct AvahiClient;
struct AvahiServiceBrowser;
struct AvahiServiceResolver;

/** Browses for one service type through the Avahi daemon.

    Avahi calls back on its own thread; every result is handed to the message thread, where the base class
    keeps the records and tells the client. A service is reported gone only when the last interface and
    protocol it was seen on lost it. Resolved records carry the host name and the address Avahi found, so a
    client can connect even where ".local" host names do not resolve. Without a daemon, browsing finds nothing.
*/
class Ntwk_Client_Avahi : public Ntwk_Client_ZeroConfig
{
public:
    /** A browser for the service type (with its trailing dot) that reports to the client. */
    Ntwk_Client_Avahi (const juce::String& serviceType, Client& client);
    ~Ntwk_Client_Avahi() override;

    void startSearch() override;
    void stopSearch() override;

private:
    using Alive = std::atomic<Ntwk_Client_Avahi*>;

    static void clientChanged (AvahiClient* client, int state, void* context);
    static void serviceBrowsed (AvahiServiceBrowser* browser, int interface, int protocol, int event, const char* name,
                                const char* type, const char* domain, void* context);
    static void serviceResolved (AvahiServiceResolver* resolver, int interface, int event, const char* name,
                                 const char* type, const char* domain, const char* hostName, const std::string& address,
                                 int port, void* context);

    void createBrowser (AvahiClient* runningClient);
    void freeLookups();

    template <typename Function>
    void postToMessageThread (Function&& function);

    std::shared_ptr<Alive> alive;
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiServiceBrowser* browser = nullptr;
    std::set<AvahiServiceResolver*> resolvers;
    std::map<std::string, std::set<std::pair<int, int>>> instances; // where each name is seen: interface, protocol
    bool searching = false;

    JUCE_DECLARE_NON_COPYABLE (Ntwk_Client_Avahi)
};
