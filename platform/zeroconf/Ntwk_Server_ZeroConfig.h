#pragma once

#include <juce_core/juce_core.h>

/** Publishes one server as a DNS-SD service. Deleting the publisher withdraws the service. */
class Ntwk_Server_ZeroConfig
{
public:
    virtual ~Ntwk_Server_ZeroConfig() = default;

    /** Publishes the service type (with its trailing dot, such as "_qxmixer._tcp."), name and port. The
        description is not published. A failure is not reported: the program runs on unpublished. */
    virtual void publish (const juce::String& type, const juce::String& name, int port,
                          const juce::String& description) = 0;

    /** True when the publisher can no longer serve and the server should start again. */
    virtual bool needsRestart() { return false; }
};
