#pragma once

#include "platform/zeroconf/Ntwk_ServerInfo.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string_view>

class Ntwk_Command;
class Ntwk_Socket;

/** The owner of network connections: a server or a client.

    The owner chooses the framing of all its sockets (raw text with HTTP and WebSocket, or framed messages in
    either byte order) and whether its outgoing sockets ping, and it hears of every connection made and lost and
    of every command and raw message its sockets receive, on the message thread. It also keeps the network ID of
    the machine it is linked to, stored in its link file "<name> Linked Network ID".
*/
class Ntwk_Socket_Owner
{
public:
    /** Makes an owner and loads this machine's network ID. The name only names the link file. */
    Ntwk_Socket_Owner (const juce::String& name, bool raw, bool keepAlive, bool bigEndian);
    virtual ~Ntwk_Socket_Owner() = default;

    //==============================================================================
    /** The linked network ID changed, or a socket of an owner that requires a link learnt its peer's ID. */
    virtual void linkedNetworkIDChanged() {}
    /** A socket's connection is made. */
    virtual void connectionMade (Ntwk_Socket& socket) { juce::ignoreUnused (socket); }
    /** A socket's connection was lost or went idle; the socket may be deleted here. */
    virtual void connectionLost (Ntwk_Socket& socket) { juce::ignoreUnused (socket); }
    /** A command arrived that the socket did not answer itself. */
    virtual void commandReceived (Ntwk_Socket& socket, Ntwk_Command& command);
    /** A value arrived in the plain form {"path": "...", "data": <value>} for a path without a query that names no
        connection setting (networkID, processID, linked_networkID): true when the owner took it from here, false
        to have it read as a data command (the default). The value is what that command's data would be. */
    virtual bool valueReceived (Ntwk_Socket& socket, std::string_view path, const juce::var& value)
    {
        juce::ignoreUnused (socket, path, value);
        return false;
    }
    /** A message arrived that is no command (the bytes as the framing delivered them). */
    virtual void rawMessageReceived (Ntwk_Socket& socket, const juce::MemoryBlock& message);
    /** An HTTP GET arrived; the default answers a page saying the owner should override this. */
    virtual void httpGet (Ntwk_Socket& socket, const juce::String& path);
    /** Lets a server listen by itself; false uses the standard listener. */
    virtual bool customListen (int port);
    /** Makes a socket for this owner, with a service record for outgoing sockets and none for accepted ones;
        null refuses the connection. Called on the message thread. */
    virtual std::unique_ptr<Ntwk_Socket> createSocket (const Ntwk_ServerInfo* record);

    //==============================================================================
    /** Stores the linked network ID, writes it to the link file and announces the change. */
    void setLinkedNetworkID (const juce::String& networkID);
    /** The network ID of the machine this owner is linked to; empty until set or loaded. */
    const juce::String& getLinkedNetworkID() const noexcept { return linkedNetworkID; }

    /** Sets whether sets need a linked peer; when true, the link file's ID becomes the linked ID. */
    void setRequiresLink (bool shouldRequireLink);
    /** Whether sets from sockets that are not linked are refused. */
    bool requiresLink() const noexcept { return linkRequired; }

    /** The owner's name (it names the link file). */
    /** True for raw text, HTTP and WebSocket framing, false for framed messages. */
    bool isRaw() const noexcept { return raw; }
    /** Whether the owner's outgoing sockets ping their peer. */
    bool isKeepAlive() const noexcept { return keepAlive; }
    /** Whether framed headers are in network byte order. */
    bool isBigEndian() const noexcept { return bigEndian; }

private:
    juce::String linkFileName() const;

    const juce::String name;
    juce::String linkedNetworkID;
    bool linkRequired = false;
    const bool raw, keepAlive, bigEndian;

    JUCE_DECLARE_NON_COPYABLE (Ntwk_Socket_Owner)
};
