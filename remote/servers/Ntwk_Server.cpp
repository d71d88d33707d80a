/*
 * Runs a listening service from stored settings, so that the same start sequence serves the first
 * start and every later restart. A successful listen creates the publisher, and its presence then
 * tells the timer that the port is held; while it is null, ticks may try the port again. Accepted
 * sockets belong to the listener, and this class holds only plain pointers to them, which must
 * leave its own set before the socket is deleted. Sockets go through connectionLost one at a time
 * or through stop all together.
 */
#include "Ntwk_Server.h"

#include "remote/network/Ntwk_Command.h"
#include "remote/network/Ntwk_Socket.h"
#include "remote/servers/Ntwk_Socket_Server.h"
#include "remote/network/Ntwk_Timing.h"

#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "platform/log/ProgramLog.h"

Ntwk_Server::Ntwk_Server (const juce::String& name, bool keepAlive, bool bigEndian, bool raw)
    : Ntwk_Socket_Owner (name, raw, keepAlive, bigEndian)
    , listener (std::make_unique<Ntwk_Socket_Server> (*this))
{
}

Ntwk_Server::~Ntwk_Server()
{
    // The derived part is already destroyed here, so virtual calls made during this stop reach no
    // override of a derived server. One whose overrides are needed while its sockets go must call
    // stop in its own destructor.
    stop();
}

bool Ntwk_Server::start (const juce::String& type, const juce::String& name, int portNumber,
                         const juce::String& serviceDescription, bool requiresLink)
{
    serviceType = type;
    serviceName = name;
    port = portNumber;
    description = serviceDescription;
    startedWithLink = requiresLink;
    runStartSequence();
    return isListening();
}

void Ntwk_Server::runStartSequence()
{
    setRequiresLink (startedWithLink);

    // A port another program holds is said at once, and tried again at every housekeeping tick.
    if (! listenAndPublish())
        ProgramLog::error ("ERROR: " + serviceName + " cannot listen on port " + juce::String (port) + " ("
                           + listener->getLastError() + "): its clients cannot reach it until the port is free");

    const int interval = Ntwk_Timing::get().housekeepingMs;
    startTimer (publisherTimerID, interval);
    startTimer (sweepTimerID, interval);
}

void Ntwk_Server::stop()
{
    stopTimer (publisherTimerID);
    stopTimer (sweepTimerID);
    publisher.reset();
    listener->stopListening();
    // Cleared with the sockets, because a later socket could be allocated at an old address and
    // would then be swept at its first unconnected tick.
    unconnected.clear();

    // Deleted only once they are out of the set, so a callback of theirs cannot find a half-deleted server state.
    auto removed = listener->removeAllSockets();
    removed.clear();
}

bool Ntwk_Server::listenAndPublish()
{
    bool listening = customListen (port);

    if (! listening)
        listening = listener->beginListening (port, listenAddress);

    if (listening)
    {
        publisher = Ntwk_ZeroConfig::createPublisher();
        // When customListen took the port, the listener is idle and the requested port is
        // published. Otherwise it is the bound one: a request for port 0 that was given 50123
        // publishes 50123.
        publisher->publish (serviceType, serviceName, listener->isListening() ? listener->getBoundPort() : port,
                            description);
    }

    return listening;
}

bool Ntwk_Server::isListening() const
{
    return listener->isListening();
}

int Ntwk_Server::getPort() const
{
    return listener->getBoundPort();
}

std::vector<Ntwk_Socket*> Ntwk_Server::getSockets() const
{
    return listener->getSockets();
}

//==============================================================================
void Ntwk_Server::linkedNetworkIDChanged()
{
    const auto& linkedID = getLinkedNetworkID();
    Ntwk_Command_Update announcement ("linked_networkID", linkedID);

    for (auto* socket : listener->getSockets())
    {
        socket->setLinked (socket->getPeerNetworkID() == linkedID);
        socket->send (announcement);
    }
}

void Ntwk_Server::connectionMade (Ntwk_Socket& socket)
{
    juce::ignoreUnused (socket);
}

void Ntwk_Server::connectionLost (Ntwk_Socket& socket)
{
    unconnected.erase (&socket);
    // Holds the socket until this function returns, so the reference is dead for the caller
    // afterwards.
    auto removed = listener->removeSocket (&socket);

    // A socket that is not ours (or no longer ours) is left alone rather than deleted twice.
    if (removed == nullptr)
        ProgramLog::error ("ERROR: Unabled to find socket to delete.");
}

//==============================================================================
void Ntwk_Server::timerCallback (int timerID)
{
    if (timerID == publisherTimerID)
    {
        if (publisher != nullptr && publisher->needsRestart())
        {
            // A publisher restart is a full one: connected clients are dropped too, and the port
            // is opened again from the stored settings.
            stop();
            runStartSequence();
        }
        else if (publisher == nullptr && ! leavingPortToOthers && listenAndPublish())
        {
            ProgramLog::trace ("***** " + serviceName + " listens on port " + juce::String (getPort()) + " now");
        }
    }
    else if (timerID == sweepTimerID)
    {
        sweep();
    }
}

// A socket found unconnected at tick 1 is only noted; if it is still so at tick 2, the erase
// succeeds and it is removed. This leaves a socket that is still connecting one interval to
// finish.
void Ntwk_Server::sweep()
{
    std::vector<Ntwk_Socket*> toRemove;

    for (auto* socket : listener->getSockets())
    {
        if (socket->isConnected())
            continue;

        if (unconnected.erase (socket) > 0)
            toRemove.push_back (socket);
        else
            unconnected.insert (socket);
    }

    // connectionLost is virtual and may delete more than its own socket, so each pointer is looked
    // up again before it is dereferenced.
    for (auto* socket : toRemove)
        if (listener->contains (socket))
            connectionLost (*socket);
}
