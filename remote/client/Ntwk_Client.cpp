/*
 * Keeps one outgoing socket per service name, following the records that a service browser
 * reports. Records may arrive on another thread; they are passed to the message thread, where the
 * socket map is used without a lock. An added record creates or reconnects a socket, and a removed
 * one takes it out of the map and ends it. A token shared with the posted calls tells them whether
 * the client still exists.
 */
#include "Ntwk_Client.h"

#include "remote/network/Ntwk_Command.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "remote/network/Ntwk_Socket.h"
#include "remote/network/Ntwk_Timing.h"

#include "platform/zeroconf/Ntwk_ZeroConfig.h"

#include <juce_events/juce_events.h>

Ntwk_Client::Ntwk_Client (bool identifyOnConnect, bool keepAlive, bool bigEndian, bool raw)
    : Ntwk_Socket_Owner ({}, raw, keepAlive, bigEndian)
    , shouldIdentify (identifyOnConnect)
    , alive (std::make_shared<Alive> (this))
{
}

// The token is cleared first, so calls still queued on the message thread find no client and do
// nothing. The browser goes before the sockets, as it holds a reference to this object.
Ntwk_Client::~Ntwk_Client()
{
    *alive = nullptr;
    browser.reset();
    sockets.clear();
}

void Ntwk_Client::startBrowsing (const juce::String& serviceType)
{
    JUCE_ASSERT_MESSAGE_THREAD
    browser = Ntwk_ZeroConfig::createBrowser (serviceType, *this);
    browser->startSearch();
}

void Ntwk_Client::stop()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto all = std::move (sockets);
    // The sockets now belong to the local map, so connectionLost sees an empty client, and a
    // change it makes to the member map cannot disturb the loop below.
    sockets.clear();

    for (auto& [name, socket] : all)
    {
        // Told while the socket still exists; the next line destroys it.
        connectionLost (*socket);
        socket.reset();
    }

    browser.reset();
}

//==============================================================================
void Ntwk_Client::addServerInfo (const juce::String& domain, const juce::String& type, const juce::String& name,
                                 const juce::String& hostName, const juce::String& ipAddress, int port)
{
    addServerInfo (Ntwk_ServerInfo (domain, type, name, hostName, ipAddress, port));
}

void Ntwk_Client::addServerInfo (const Ntwk_ServerInfo& record)
{
    handleOnMessageThread (record, &Ntwk_Client::handleAdded);
}

void Ntwk_Client::removeServerInfo (const Ntwk_ServerInfo& record)
{
    handleOnMessageThread (record, &Ntwk_Client::handleRemoved);
}

void Ntwk_Client::handleOnMessageThread (const Ntwk_ServerInfo& record,
                                         void (Ntwk_Client::*handler) (const Ntwk_ServerInfo&))
{
    // On the message thread the handler has run by the time this returns; from elsewhere it runs
    // later, on a copy of the record.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        (this->*handler) (record);
        return;
    }

    juce::MessageManager::callAsync (
        [token = alive, record, handler]
        {
            // The pointer stays valid through the call only if the client is destroyed on the
            // message thread too, since nothing else holds off the destructor.
            if (auto* client = token->load())
                (client->*handler) (record);
        });
}

void Ntwk_Client::handleAdded (const Ntwk_ServerInfo& record)
{
    const auto found = sockets.find (record.name);

    if (found != sockets.end())
    {
        // A service announced again gets a new attempt if its socket is down; a connected one is
        // left alone.
        if (! found->second->isConnected())
            connectSocket (*found->second);

        return;
    }

    auto socket = createSocket (&record);

    if (socket == nullptr)
        return;

    auto& added = *socket;
    // Stored before connecting, so getSocket finds it by name during the attempt. It stays stored
    // if the attempt fails, which lets a later announcement of the same name try again.
    sockets[record.name] = std::move (socket);
    connectSocket (added);
}

void Ntwk_Client::handleRemoved (const Ntwk_ServerInfo& record)
{
    const auto found = sockets.find (record.name);

    if (found == sockets.end())
        return;

    // Taken out of the map before the notice, so connectionLost no longer finds it by name; the
    // local pointer keeps it alive until the method returns.
    auto socket = std::move (found->second);
    sockets.erase (found);
    connectionLost (*socket);
    socket->disconnect();
}

//==============================================================================
bool Ntwk_Client::connectSocket (Ntwk_Socket& socket)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto& record = socket.getServerInfo();
    const int timeout = Ntwk_Timing::get().connectTimeoutMs;
    socket.setBigEndian (isBigEndian());

    if (socket.connectToSocket (record.hostName, record.port, timeout))
        return true;

    // The numeric address is the fallback when the host name does not connect, with the full
    // timeout again. Failing both ways counts as one failed attempt.
    if (record.ipAddress.isNotEmpty() && socket.connectToSocket (record.ipAddress, record.port, timeout))
        return true;

    socket.countFailedAttempt();
    return false;
}

void Ntwk_Client::identify (Ntwk_Socket& socket)
{
    JUCE_ASSERT_MESSAGE_THREAD
    Ntwk_Command_Update announcement ("networkID", Ntwk_GetNetworkID());
    Ntwk_Command_Get askNetworkID ("networkID");
    Ntwk_Command_Get askProcessID ("processID");
    // Our own ID goes out before the two questions.
    socket.send (announcement);
    socket.send (askNetworkID);
    socket.send (askProcessID);
}

std::vector<Ntwk_Socket*> Ntwk_Client::getSockets() const
{
    JUCE_ASSERT_MESSAGE_THREAD
    std::vector<Ntwk_Socket*> result;

    for (const auto& entry : sockets)
        result.push_back (entry.second.get());

    return result;
}

// Null for an unknown name. The client keeps ownership, so the pointer must not be used after the
// service is removed or the client stopped.
Ntwk_Socket* Ntwk_Client::getSocket (const juce::String& serviceName) const
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto found = sockets.find (serviceName);
    return found != sockets.end() ? found->second.get() : nullptr;
}

void Ntwk_Client::connectionMade (Ntwk_Socket& socket)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (shouldIdentify)
        identify (socket);
}

// Does nothing here; stop and handleRemoved call it before they let go of a socket.
void Ntwk_Client::connectionLost (Ntwk_Socket& socket)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::ignoreUnused (socket);
}
