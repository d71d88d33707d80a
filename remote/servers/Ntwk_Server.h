#pragma once

#include "remote/network/Ntwk_Socket_Owner.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <set>
#include <vector>

class Ntwk_Server_ZeroConfig;
class Ntwk_Socket_Server;

/** The base of every server: it listens on a TCP port, publishes itself by service discovery, keeps the set of
    accepted sockets and sweeps out dead ones.

    A derived server starts and stops it with its own service type, name and port, carries out the commands
    its sockets receive (commandReceived), and may make sockets of its own class (createSocket). Lost sockets
    are deleted by Ntwk_Server::connectionLost, so an override of connectionLost calls it when the socket is to
    go. Timer ids 0 and 1 belong to this class; a derived server uses others and passes these on.
*/
class Ntwk_Server : public Ntwk_Socket_Owner, protected juce::MultiTimer
{
public:
    static constexpr int publisherTimerID = 0; ///< checks whether the publisher asks for a restart
    static constexpr int sweepTimerID = 1;     ///< deletes sockets found unconnected on two sweeps in a row

    /** A server owner; nothing listens until start. */
    Ntwk_Server (const juce::String& name, bool keepAlive, bool bigEndian, bool raw);
    /** Stops the server. */
    ~Ntwk_Server() override;

    /** Stores the service and listens on the port (0 picks a free one), publishes the service when listening
        succeeded, and starts the housekeeping timers either way. Answers whether it listens. A port that cannot
        be had is said in an ERROR line on the standard error and tried again at every housekeeping tick. */
    bool start (const juce::String& serviceType, const juce::String& serviceName, int port,
                const juce::String& description, bool requiresLink);

    /** Stops the timers, withdraws the service, stops listening and deletes every socket. Callable from inside
        a socket's callback: the socket is then deleted, and the caller must not use it afterwards. */
    void stop();

    /** Restricts listening to one IPv4 address (tests use 127.0.0.1); empty means every interface. */
    void setListenAddress (const juce::String& address) { listenAddress = address; }

    /** While true, a server that could not have its port does not try it again at the housekeeping ticks, so
        another program's server that had the port finds it free when it starts again (false at first). Set when
        this program's rack follows that server there. */
    void setLeavingPortToOthers (bool shouldLeave) noexcept { leavingPortToOthers = shouldLeave; }

    /** True while listening. */
    bool isListening() const;
    /** The port listened on, or 0. */
    int getPort() const;
    /** The accepted sockets. */
    std::vector<Ntwk_Socket*> getSockets() const;

    /** The service type given to the last start. */

    //==============================================================================
    /** Tells every socket whether its peer is the linked machine and sends each the linked ID. */
    void linkedNetworkIDChanged() override;
    /** Does nothing: accepted sockets need no set-up. */
    void connectionMade (Ntwk_Socket& socket) override;
    /** Takes the socket out of the set and deletes it. */
    void connectionLost (Ntwk_Socket& socket) override;

protected:
    void timerCallback (int timerID) override;

private:
    void runStartSequence();
    bool listenAndPublish();
    void sweep();

    std::unique_ptr<Ntwk_Socket_Server> listener;
    std::unique_ptr<Ntwk_Server_ZeroConfig> publisher;
    juce::String serviceType, serviceName, description, listenAddress;
    int port = 0;
    bool startedWithLink = false;
    bool leavingPortToOthers = false;
    std::set<Ntwk_Socket*> unconnected;
};
