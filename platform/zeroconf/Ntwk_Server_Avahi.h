#pragma once

#include "platform/zeroconf/Ntwk_Server_ZeroConfig.h"

#include <string>

struct AvahiThreadedPoll;
struct AvahiClient;
struct AvahiEntryGroup;

/** Publishes a service through the Avahi daemon.

    Avahi calls back on its own thread, which is the only one that touches the entry group once it runs. A name
    already taken on the network gives way to Avahi's alternative name. Without a daemon, or without a system
    bus, nothing is published and nothing is reported; a daemon that appears later is used then.
*/
class Ntwk_Server_Avahi : public Ntwk_Server_ZeroConfig
{
public:
    Ntwk_Server_Avahi() = default;
    /** Withdraws the service. */
    ~Ntwk_Server_Avahi() override;

    void publish (const juce::String& type, const juce::String& name, int port,
                  const juce::String& description) override;

private:
    static void clientChanged (AvahiClient* client, int state, void* context);
    static void groupChanged (AvahiEntryGroup* group, int state, void* context);
    void registerService (AvahiClient* client);
    void takeAlternativeName();

    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;
    std::string serviceType, serviceName;
    int servicePort = 0;

    JUCE_DECLARE_NON_COPYABLE (Ntwk_Server_Avahi)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The name in use: the published one, or an alternative after a collision. Poll-thread data; for tests. */
    juce::String getPublishedName() const;
};
