#pragma once

#include <juce_core/juce_core.h>

/** The resolved form of one discovered (or hand-made) service: where a client connects to reach it. */
class Ntwk_ServerInfo
{
public:
    /** An empty record: every text empty, port 0. */
    Ntwk_ServerInfo() = default;

    /** A record of all six fields. Service types and domains are written with their trailing dot. */
    Ntwk_ServerInfo (const juce::String& domain, const juce::String& type, const juce::String& name,
                     const juce::String& hostName, const juce::String& ipAddress, int port);

    juce::String domain;    ///< the service's domain, such as "local."
    juce::String type;      ///< the service type, such as "_qxmixer._tcp."
    juce::String name;      ///< the service name; clients key their sockets by it
    juce::String hostName;  ///< the host to connect to
    juce::String ipAddress; ///< the address to try when the host name does not connect; may be empty
    int port = 0;           ///< the TCP port

    bool operator== (const Ntwk_ServerInfo& other) const;
    bool operator!= (const Ntwk_ServerInfo& other) const { return ! operator== (other); }
};
