#pragma once

#include "remote/network/Ntwk_Connection.h"
#include "remote/network/Ntwk_Path.h"

#include "platform/zeroconf/Ntwk_ServerInfo.h"

class Ntwk_Command;
class Ntwk_Socket_Owner;

/** One network connection of a socket owner.

    The socket turns received messages into commands and answers the protocol's housekeeping itself: "QX Ping"
    with "QX Pong", gets of "networkID" and "processID", sets of "linked_networkID", and the link gate of owners
    that require a link. It records the identities its peer announces, and passes everything else to its owner
    on the message thread. Outgoing sockets of an owner with keep-alive ping their peer and report the
    connection lost when, for keepAliveLimitTicks ticks after a ping, nothing new came from the peer and nothing
    it sent waits to be handled; sockets a server accepted only answer pings.
*/
class Ntwk_Socket : public Ntwk_Connection
{
public:
    static constexpr int keepAliveTimerID = 1;    ///< the timer that counts keep-alive ticks
    static constexpr int keepAliveLimitTicks = 6; ///< ticks of silence after a ping before the peer counts as gone

    /** A socket of the owner; the record says where an outgoing socket connects (null for accepted ones). */
    Ntwk_Socket (Ntwk_Socket_Owner& owner, const Ntwk_ServerInfo* record);
    ~Ntwk_Socket() override;

    /** Serialises the command (with the path override in the JSON form) and sends it; false, sending nothing,
        when the socket is not connected. */
    bool send (Ntwk_Command& command, const Ntwk_Path* pathOverride = nullptr);

    /** The service record's host name when it has one, else the connection's host (the peer's address for an
        accepted socket); empty when there never was a connection. */
    juce::String getHostName() const;

    /** The service this socket connects to (empty for sockets a server accepted). */
    const Ntwk_ServerInfo& getServerInfo() const noexcept { return serverInfo; }

    /** Sets the linked flag. */
    void setLinked (bool isLinkedNow) noexcept { linked = isLinkedNow; }

    /** The network ID the peer announced; empty until it did, and again once the connection was lost (a
        disconnect keeps it). */
    const juce::String& getPeerNetworkID() const noexcept { return peerNetworkID; }
    /** The process ID the peer announced on this connection; empty until it did. */
    const juce::String& getPeerProcessID() const noexcept { return peerProcessID; }

    /** Counts one failed connection attempt. */
    void countFailedAttempt() noexcept { ++failedAttempts; }

protected:
    void connectionMade() override;
    void connectionLost() override;
    void messageReceived (const juce::MemoryBlock& message) override;
    bool isRawMode() const override;
    /** Hands a value in the plain form to the owner; true when the owner took it. */
    bool offerPlainValue (const juce::MemoryBlock& message);
    void httpGet (const juce::String& path) override;
    void timerCallback (int timerID) override;

    /** Hands a command the socket did not answer itself to the owner. */
    virtual void commandReceived (Ntwk_Command& command);

private:
    void keepAliveTick();
    void answerWithData (const juce::String& path, const juce::var& value);

    Ntwk_Socket_Owner& owner;
    const Ntwk_ServerInfo serverInfo;
    bool linked = false;
    juce::String peerNetworkID, peerProcessID;
    int failedAttempts = 0;

    bool pingOutstanding = false;
    int ticksSincePong = 0;
    juce::int64 lastTickMs = 0;   // when the keep-alive timer last ticked
    juce::int64 heardCheckMs = 0; // bytes of the peer read after this show it is there
    juce::int64 quietMs = 0;      // the silence since then, as the ticks measure it

    JUCE_DECLARE_NON_COPYABLE (Ntwk_Socket)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** On a server's socket: whether the peer is the linked machine. On a client's: whether this machine is
        the one the server is linked to. */
    bool isLinked() const noexcept { return linked; }
    /** Connection attempts that failed since the last made connection. */
    int getFailedAttempts() const noexcept { return failedAttempts; }
    /** Runs one keep-alive tick now, as the keep-alive timer does when it falls due (message thread). */
    void runKeepAliveTick() { keepAliveTick(); }
};
