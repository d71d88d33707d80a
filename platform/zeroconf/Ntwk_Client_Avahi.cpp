/*
 * Searches for one service type on a thread run by Avahi and passes what it finds to the message
 * thread. startSearch sets up the poll and client; once the client is running a browser is
 * created, each sighting it reports starts a resolver, and each resolved answer is posted as a
 * record. The browser, resolvers, sightings and searching flag are shared between threads, so they
 * are touched only in Avahi's callbacks, under the poll lock, or while the poll thread is not
 * running.
 */
#include "Ntwk_Client_Avahi.h"

#include "platform/zeroconf/AvahiServiceType.h"
#include "platform/zeroconf/AvahiThreadName.h"

#include <juce_events/juce_events.h>

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/thread-watch.h>

#include <cstring>
#include <net/if.h>

namespace
{
// Names come from the network; text that is not well-formed UTF-8 never reaches juce::String.
juce::String textOf (const char* text)
{
    if (text == nullptr || ! juce::CharPointer_UTF8::isValidString (text, (int) std::strlen (text)))
        return {};

    return juce::String::fromUTF8 (text);
}

// Records carry types and domains with their final dot, as the rest of the program writes them.
juce::String withFinalDot (const char* text)
{
    // Null or malformed text becomes just "."; "local" becomes "local." and "local." stays as it
    // is.
    auto result = textOf (text);
    return result.endsWithChar ('.') ? result : result + ".";
}

// Gives the address as text, with the interface name added for link-local IPv6. The mask keeps the
// top two bits of the second byte, so fe80 to febf match (0xbf & 0xc0 is 0x80) and fec0 does not.
// For example, fe80::1 seen on eth0 gives "fe80::1%eth0". If the interface no longer has a name,
// the plain address is returned.
std::string addressText (const AvahiAddress& address, int interface)
{
    char text[AVAHI_ADDRESS_STR_MAX] = {};
    avahi_address_snprint (text, sizeof (text), &address);
    std::string result (text);

    // A link-local IPv6 address needs its interface to be reachable.
    if (address.proto == AVAHI_PROTO_INET6 && address.data.ipv6.address[0] == 0xfe
        && (address.data.ipv6.address[1] & 0xc0) == 0x80)
    {
        char name[IF_NAMESIZE] = {};

        if (::if_indextoname ((unsigned) interface, name) != nullptr)
            result += std::string ("%") + name;
    }

    return result;
}
} // namespace

Ntwk_Client_Avahi::Ntwk_Client_Avahi (const juce::String& serviceType, Client& owner)
    : Ntwk_Client_ZeroConfig (serviceType, owner)
    , alive (std::make_shared<Alive> (this))
{
}

// The order matters. Clearing the token first turns calls still queued for the message thread into
// no-ops, and stopping the poll ends the callbacks before anything they use is freed. Lookups go
// before the client they belong to, and the client before the poll it runs on.
Ntwk_Client_Avahi::~Ntwk_Client_Avahi()
{
    *alive = nullptr;

    if (poll != nullptr)
        avahi_threaded_poll_stop (poll);

    freeLookups();

    if (client != nullptr)
        avahi_client_free (client);

    if (poll != nullptr)
        avahi_threaded_poll_free (poll);
}

// Queues the function with its own share of the token, which therefore outlives this object. The
// token is checked only when the call runs, so this object must be destroyed on the message
// thread; elsewhere it could vanish between the check and the call.
template <typename Function>
void Ntwk_Client_Avahi::postToMessageThread (Function&& function)
{
    juce::MessageManager::callAsync (
        [token = alive, function = std::forward<Function> (function)]
        {
            if (auto* self = token->load())
                function (*self);
        });
}

// The first call builds the poll and client, and later calls reuse them and only renew the
// lookups. It must not run on Avahi's thread, which may not take the poll lock.
void Ntwk_Client_Avahi::startSearch()
{
    if (poll == nullptr)
    {
        poll = avahi_threaded_poll_new();

        if (poll == nullptr)
            return;

        nameAvahiThread (poll, linuxThreadName ("Avahi browse"));
        // Set before the client exists, because avahi_client_new can call clientChanged before it
        // returns, and that creates a browser only while searching.
        searching = true;
        int error = 0;
        client = avahi_client_new (
            avahi_threaded_poll_get (poll), AVAHI_CLIENT_NO_FAIL,
            [] (AvahiClient* c, AvahiClientState state, void* context) { clientChanged (c, (int) state, context); },
            this, &error);

        // A failure undoes everything, including a browser that clientChanged may already have
        // created, so the next startSearch begins afresh.
        if (client == nullptr || avahi_threaded_poll_start (poll) < 0)
        {
            freeLookups();

            if (client != nullptr)
                avahi_client_free (client);

            client = nullptr;
            avahi_threaded_poll_free (poll);
            poll = nullptr;
            searching = false;
        }

        return;
    }

    avahi_threaded_poll_lock (poll);
    freeLookups();
    searching = true;

    // If the client is not running yet, clientChanged creates the browser when it reaches that
    // state.
    if (client != nullptr && avahi_client_get_state (client) == AVAHI_CLIENT_S_RUNNING)
        createBrowser (client);

    avahi_threaded_poll_unlock (poll);
}

void Ntwk_Client_Avahi::stopSearch()
{
    if (poll == nullptr)
        return;

    avahi_threaded_poll_lock (poll);
    // Cleared under the lock, so a client that starts running later creates no browser. The poll
    // and client stay for the next startSearch.
    searching = false;
    freeLookups();
    avahi_threaded_poll_unlock (poll);
}

// The caller must hold the poll lock, be in an Avahi callback, or have the poll thread not
// running. Sightings are dropped too, since a new browser reports every service again and a stale
// entry would keep a vanished service from being removed.
void Ntwk_Client_Avahi::freeLookups()
{
    for (auto* resolver : resolvers)
        avahi_service_resolver_free (resolver);

    resolvers.clear();

    if (browser != nullptr)
        avahi_service_browser_free (browser);

    browser = nullptr;
    instances.clear();
}

// Takes the client as an argument because the member is still null when clientChanged runs inside
// avahi_client_new. The check keeps a repeated running state from replacing, and so leaking, a
// live browser.
void Ntwk_Client_Avahi::createBrowser (AvahiClient* runningClient)
{
    if (browser != nullptr)
        return;

    browser = avahi_service_browser_new (
        runningClient, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, avahiType (getServiceType()).c_str(), nullptr,
        (AvahiLookupFlags) 0,
        [] (AvahiServiceBrowser* b, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
            const char* name, const char* type, const char* domain, AvahiLookupResultFlags, void* context)
        { serviceBrowsed (b, interface, protocol, (int) event, name, type, domain, context); },
        this);
}

void Ntwk_Client_Avahi::clientChanged (AvahiClient* changedClient, int state, void* context)
{
    auto& self = *static_cast<Ntwk_Client_Avahi*> (context);

    if (state == AVAHI_CLIENT_S_RUNNING)
    {
        if (self.searching)
            self.createBrowser (changedClient);

        return;
    }

    if (state == AVAHI_CLIENT_CONNECTING || state == AVAHI_CLIENT_FAILURE)
    {
        // The daemon went away, and with it every service it knew.
        self.freeLookups();
        self.postToMessageThread ([] (Ntwk_Client_Avahi& s) { s.removeAllServices(); });
    }
}

void Ntwk_Client_Avahi::serviceBrowsed (AvahiServiceBrowser* b, int interface, int protocol, int event,
                                        const char* name, const char* type, const char* domain, void* context)
{
    auto& self = *static_cast<Ntwk_Client_Avahi*> (context);

    // Events of a replaced browser are ignored; while none is stored, the event is let through.
    if (b != self.browser && self.browser != nullptr)
        return;

    switch (event)
    {
        case AVAHI_BROWSER_NEW:
        {
            // The browser covers all interfaces and protocols, so one name can arrive several
            // times, and each sighting gets its own resolver.
            self.instances[name].insert ({ interface, protocol });

            auto* resolver = avahi_service_resolver_new (
                avahi_service_browser_get_client (b), interface, protocol, name, type, domain, AVAHI_PROTO_UNSPEC,
                (AvahiLookupFlags) 0,
                [] (AvahiServiceResolver* r, AvahiIfIndex resolvedInterface, AvahiProtocol,
                    AvahiResolverEvent resolvedEvent, const char* resolvedName, const char* resolvedType,
                    const char* resolvedDomain, const char* hostName, const AvahiAddress* address, uint16_t port,
                    AvahiStringList*, AvahiLookupResultFlags, void* resolverContext)
                {
                    const auto text = address != nullptr ? addressText (*address, resolvedInterface) : std::string();
                    serviceResolved (r, resolvedInterface, (int) resolvedEvent, resolvedName, resolvedType,
                                     resolvedDomain, hostName, text, (int) port, resolverContext);
                },
                context);

            if (resolver != nullptr)
                self.resolvers.insert (resolver);

            break;
        }

        case AVAHI_BROWSER_REMOVE:
        {
            const auto found = self.instances.find (name);

            if (found == self.instances.end())
                break;

            found->second.erase ({ interface, protocol });

            // With sightings {2, 0} and {2, 1}, losing {2, 0} leaves one and posts nothing; losing
            // {2, 1} as well empties the set and removes the service. The name is copied into the
            // call because Avahi's text does not outlast the callback.
            if (found->second.empty())
            {
                self.instances.erase (found);
                self.postToMessageThread ([gone = textOf (name)] (Ntwk_Client_Avahi& s) { s.removeService (gone); });
            }

            break;
        }

        case AVAHI_BROWSER_FAILURE:
            self.postToMessageThread (
                [] (Ntwk_Client_Avahi& s)
                {
                    s.removeAllServices();
                    s.restartSearch();
                });
            break;

        default: break;
    }
}

// Handles a resolver's first answer and then frees it, so each resolver reports once. A failed
// lookup posts a restart of the whole search instead of a record.
void Ntwk_Client_Avahi::serviceResolved (AvahiServiceResolver* resolver, int interface, int event, const char* name,
                                         const char* type, const char* domain, const char* hostName,
                                         const std::string& address, int port, void* context)
{
    juce::ignoreUnused (interface);
    auto& self = *static_cast<Ntwk_Client_Avahi*> (context);

    if (event == AVAHI_RESOLVER_FOUND)
    {
        const Ntwk_ServerInfo record (withFinalDot (domain), withFinalDot (type), textOf (name), textOf (hostName),
                                      juce::String (address), port);
        self.postToMessageThread ([record] (Ntwk_Client_Avahi& s) { s.addService (record); });
    }
    else
    {
        self.postToMessageThread ([] (Ntwk_Client_Avahi& s) { s.restartSearch(); });
    }

    // Taken out of the set before it is freed, or freeLookups would free it a second time.
    self.resolvers.erase (resolver);
    avahi_service_resolver_free (resolver);
}
