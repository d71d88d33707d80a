/*
 * Publishes one service through an Avahi client that runs on its own poll thread. The first
 * publish creates the poll and the client; later calls swap the type, name and port under the poll
 * lock. The service is registered once the client reports that the daemon runs, and again after
 * the daemon returns or a name collides. The type, name, port and entry group are shared with the
 * callbacks, which Avahi runs with that lock held.
 */
#include "Ntwk_Server_Avahi.h"

#include "platform/zeroconf/AvahiServiceType.h"
#include "platform/zeroconf/AvahiThreadName.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

Ntwk_Server_Avahi::~Ntwk_Server_Avahi()
{
    // The thread is stopped first so that no callback runs during the teardown. The poll itself is
    // freed last, because the client still uses it while being freed.
    if (poll != nullptr)
        avahi_threaded_poll_stop (poll);

    if (client != nullptr)
        avahi_client_free (client); // frees the entry group with it

    if (poll != nullptr)
        avahi_threaded_poll_free (poll);
}

void Ntwk_Server_Avahi::publish (const juce::String& type, const juce::String& name, int port,
                                 const juce::String& description)
{
    juce::ignoreUnused (description);

    if (poll != nullptr)
    {
        // Keeps the callbacks from seeing a new type with an old name or port.
        avahi_threaded_poll_lock (poll);
        serviceType = avahiType (type);
        serviceName = name.toStdString();
        servicePort = port;

        // An emptied group is needed here: registerService leaves a filled one as it is, and the
        // old service would stay published.
        if (group != nullptr)
            avahi_entry_group_reset (group);

        // In any other state nothing is lost: clientChanged registers the stored values when the
        // client reaches the running state.
        if (client != nullptr && avahi_client_get_state (client) == AVAHI_CLIENT_S_RUNNING)
            registerService (client);

        avahi_threaded_poll_unlock (poll);
        return;
    }

    // Stored before the client is made, because avahi_client_new can call clientChanged before it
    // returns.
    serviceType = avahiType (type);
    serviceName = name.toStdString();
    servicePort = port;

    poll = avahi_threaded_poll_new();

    if (poll == nullptr)
        return;

    nameAvahiThread (poll, linuxThreadName ("Avahi publish"));
    int error = 0;
    // With AVAHI_CLIENT_NO_FAIL the client is created even when no daemon runs; it then waits in
    // the connecting state until one appears.
    client = avahi_client_new (
        avahi_threaded_poll_get (poll), AVAHI_CLIENT_NO_FAIL,
        [] (AvahiClient* c, AvahiClientState state, void* context) { clientChanged (c, (int) state, context); }, this,
        &error);

    // On failure everything is undone, so poll is null again and a later publish starts from the
    // beginning.
    if (client == nullptr || avahi_threaded_poll_start (poll) < 0)
    {
        if (client != nullptr)
            avahi_client_free (client);

        client = nullptr;
        group = nullptr;
        avahi_threaded_poll_free (poll);
        poll = nullptr;
    }
}

juce::String Ntwk_Server_Avahi::getPublishedName() const
{
    // After a collision the poll thread may replace serviceName, so the copy is made under the
    // lock. Without a poll there is no other thread to keep out.
    if (poll != nullptr)
        avahi_threaded_poll_lock (poll);

    const auto name = juce::String::fromUTF8 (serviceName.c_str());

    if (poll != nullptr)
        avahi_threaded_poll_unlock (poll);

    return name;
}

void Ntwk_Server_Avahi::clientChanged (AvahiClient* changedClient, int state, void* context)
{
    auto& self = *static_cast<Ntwk_Server_Avahi*> (context);

    switch (state)
    {
        // Passes on the client from the callback, since the member is not assigned yet when this
        // runs inside avahi_client_new.
        case AVAHI_CLIENT_S_RUNNING: self.registerService (changedClient); break;

        case AVAHI_CLIENT_S_COLLISION:
        case AVAHI_CLIENT_S_REGISTERING:
            // The host name changes; the service is registered again once the daemon runs.
            if (self.group != nullptr)
                avahi_entry_group_reset (self.group);
            break;

        case AVAHI_CLIENT_CONNECTING:
        case AVAHI_CLIENT_FAILURE:
            // The daemon went away; its groups are gone with it. A new one is made when it returns.
            if (self.group != nullptr)
                avahi_entry_group_free (self.group);

            self.group = nullptr;
            break;

        default: break;
    }
}

void Ntwk_Server_Avahi::groupChanged (AvahiEntryGroup* changedGroup, int state, void* context)
{
    auto& self = *static_cast<Ntwk_Server_Avahi*> (context);

    // Another host can claim the name after the commit. The group is reset before registering
    // again, as registerService adds only to an empty group.
    if (state == AVAHI_ENTRY_GROUP_COLLISION)
    {
        self.takeAlternativeName();
        avahi_entry_group_reset (changedGroup);
        self.registerService (avahi_entry_group_get_client (changedGroup));
    }
}

void Ntwk_Server_Avahi::takeAlternativeName()
{
    char* alternative = avahi_alternative_service_name (serviceName.c_str());

    if (alternative != nullptr)
        serviceName = alternative;

    // The text was allocated by Avahi, so it is released with Avahi's own free, after serviceName
    // has copied it.
    avahi_free (alternative);
}

void Ntwk_Server_Avahi::registerService (AvahiClient* runningClient)
{
    if (serviceType.empty() || servicePort <= 0)
        return;

    if (group == nullptr)
        group = avahi_entry_group_new (
            runningClient,
            [] (AvahiEntryGroup* g, AvahiEntryGroupState state, void* context)
            { groupChanged (g, (int) state, context); },
            this);

    // A filled group means the service is already entered, so a repeated running state does not
    // add it twice.
    if (group == nullptr || ! avahi_entry_group_is_empty (group))
        return;

    // A collision here is with a service the same daemon already holds. Each round tries the next
    // alternative: "Rack", then "Rack #2", then "Rack #3". After 100 collisions the service stays
    // unpublished.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const int result = avahi_entry_group_add_service (
            group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, (AvahiPublishFlags) 0, serviceName.c_str(), serviceType.c_str(),
            nullptr, nullptr, (uint16_t) servicePort, nullptr);

        if (result == AVAHI_ERR_COLLISION)
        {
            takeAlternativeName();
            avahi_entry_group_reset (group);
            continue;
        }

        // Nothing is announced until the commit. Any error other than a collision ends the attempt
        // without one.
        if (result == AVAHI_OK)
            avahi_entry_group_commit (group);

        return;
    }
}
