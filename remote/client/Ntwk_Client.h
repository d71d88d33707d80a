#pragma once

#include "remote/network/Ntwk_Socket_Owner.h"

#include "platform/zeroconf/Ntwk_Client_ZeroConfig.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

/** The owner of outgoing connections: it browses for one service type, makes one socket per service name it
    meets, connects it (by host name, then by address) and, when asked to, identifies itself to the server.

    Services found by discovery or added by hand arrive through addServerInfo; a derived client reconnects lost
    sockets itself through connectSocket. Everything runs on the message thread; addServerInfo and
    removeServerInfo also accept calls from other threads, and what they post is dropped once the client is gone.
    A derived class that overrides connectionMade calls this class's version, which identifies the client.
*/
class Ntwk_Client : public Ntwk_Socket_Owner, public Ntwk_Client_ZeroConfig::Client
{
public:
    /** A client owner with no sockets and no browser. */
    Ntwk_Client (bool identify, bool keepAlive, bool bigEndian, bool raw);
    /** Deletes the browser and the sockets without reporting them lost. */
    ~Ntwk_Client() override;

    /** Starts browsing for the service type (with its trailing dot). */
    void startBrowsing (const juce::String& serviceType);

    /** Reports every socket lost, deletes them all, and deletes the browser. */
    void stop();

    /** Takes a service: a new name gets a socket that connects; a known name whose socket is not connected
        connects again; a connected one is left alone. */
    void addServerInfo (const juce::String& domain, const juce::String& type, const juce::String& name,
                        const juce::String& hostName, const juce::String& ipAddress, int port);
    /** Same as above, for a whole record. */
    void addServerInfo (const Ntwk_ServerInfo& record) override;
    /** Forgets a service: its socket is reported lost, disconnected and deleted. */
    void removeServerInfo (const Ntwk_ServerInfo& record) override;

    /** Connects a socket to its service: the host name first, then the address when it has one, each with
        the connection time-out. A failure counts one failed attempt on the socket. */
    bool connectSocket (Ntwk_Socket& socket);

    /** Announces this machine's network ID on the socket and asks the peer for its network and process IDs. */
    void identify (Ntwk_Socket& socket);

    /** The client's sockets. */
    std::vector<Ntwk_Socket*> getSockets() const;

    /** Identifies on the socket when the client was made to. */
    void connectionMade (Ntwk_Socket& socket) override;
    /** Does nothing; a derived client decides whether to reconnect. */
    void connectionLost (Ntwk_Socket& socket) override;

private:
    using Alive = std::atomic<Ntwk_Client*>;

    void handleAdded (const Ntwk_ServerInfo& record);
    void handleRemoved (const Ntwk_ServerInfo& record);

    // Runs a handler of a record at once on the message thread; from another thread it is posted there and
    // dropped once the client is gone.
    void handleOnMessageThread (const Ntwk_ServerInfo& record, void (Ntwk_Client::*handler) (const Ntwk_ServerInfo&));

    const bool shouldIdentify;
    std::shared_ptr<Alive> alive;
    std::unique_ptr<Ntwk_Client_ZeroConfig> browser;
    std::map<juce::String, std::unique_ptr<Ntwk_Socket>> sockets;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The socket of a service name, or null. */
    Ntwk_Socket* getSocket (const juce::String& serviceName) const;
};
