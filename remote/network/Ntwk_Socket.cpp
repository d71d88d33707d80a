#include "Ntwk_Socket.h"

#include "remote/network/Ntwk_Command.h"
#include "remote/network/Ntwk_Log.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "remote/network/Ntwk_Socket_Owner.h"
#include "remote/network/Ntwk_Timing.h"
#include "remote/network/Ntwk_UpdateReader.h"

#include <algorithm>

namespace
{
const char keepAlivePing[] = "QX Ping"; // sent and compared with its NUL: 8 bytes
const char keepAlivePong[] = "QX Pong";

bool isKeepAliveText (const juce::MemoryBlock& message, const char (&text)[8])
{
    return message.getSize() == sizeof (text) && std::memcmp (message.getData(), text, sizeof (text)) == 0;
}
} // namespace

Ntwk_Socket::Ntwk_Socket (Ntwk_Socket_Owner& socketOwner, const Ntwk_ServerInfo* record)
    : owner (socketOwner)
    , serverInfo (record != nullptr ? *record : Ntwk_ServerInfo())
{
}

Ntwk_Socket::~Ntwk_Socket()
{
    disconnect();
}

bool Ntwk_Socket::send (Ntwk_Command& command, const Ntwk_Path* pathOverride)
{
    if (! isConnected())
        return false;

    return sendMessage (command.serialise (pathOverride));
}

juce::String Ntwk_Socket::getHostName() const
{
    return serverInfo.hostName.isNotEmpty() ? serverInfo.hostName : getConnectedHostName();
}

bool Ntwk_Socket::isRawMode() const
{
    return owner.isRaw();
}

void Ntwk_Socket::httpGet (const juce::String& path)
{
    owner.httpGet (*this, path);
}

void Ntwk_Socket::commandReceived (Ntwk_Command& command)
{
    owner.commandReceived (*this, command);
}

//==============================================================================
void Ntwk_Socket::connectionMade()
{
    // A new connection may reach another process on the same address: it says again which one.
    peerProcessID = {};
    pingOutstanding = false;
    ticksSincePong = 0;
    lastTickMs = nowMs();

    if (owner.isKeepAlive() && isOutgoing())
        startTimer (keepAliveTimerID, Ntwk_Timing::get().keepAliveTickMs);

    const DeletionGuard guard (*this);
    owner.connectionMade (*this);

    if (! guard.connectionWasDeleted())
        failedAttempts = 0;
}

void Ntwk_Socket::connectionLost()
{
    // Whoever answers at this address next says who it is: it may be another server than the one that went.
    stopTimer (keepAliveTimerID);
    peerNetworkID = {};
    peerProcessID = {};
    owner.connectionLost (*this);
}

void Ntwk_Socket::timerCallback (int timerID)
{
    if (timerID == keepAliveTimerID)
        keepAliveTick();
    else
        Ntwk_Connection::timerCallback (timerID);
}

// Two ticks after the last pong a ping goes out. The peer counts as gone once, for six ticks after the ping, nothing
// new came from it and nothing it sent waits for us: bytes read since, bytes still in the socket and messages not
// yet handled here all show it is there, however late its pong comes behind the work it does for us or we do for
// it. The silence is timed by the clock, and a tick that comes late counts as one tick only: while this thread was
// held up, the peer's answer may have been waiting for it.
void Ntwk_Socket::keepAliveTick()
{
    if (! isConnected())
    {
        stopTimer (keepAliveTimerID);
        return;
    }

    const auto tickMs = (juce::int64) Ntwk_Timing::get().keepAliveTickMs;
    const auto now = nowMs();
    const auto sinceTick = std::min (now - lastTickMs, tickMs);
    lastTickMs = now;

    if (pingOutstanding)
    {
        if (getLastReceivedMs() > heardCheckMs || getWorkWaiting() > 0 || hasUnreadInput())
        {
            heardCheckMs = now;
            quietMs = 0;
            return;
        }

        quietMs += sinceTick;

        if (quietMs >= keepAliveLimitTicks * tickMs)
        {
            Ntwk_Log ("Ntwk_Socket::keepAliveTick() ERROR: The server %s:%d sent nothing for %d ms after a "
                      "keep-alive ping; closing the connection\n",
                      getHostName().toRawUTF8(), serverInfo.port, (int) quietMs);
            disconnect();
            connectionLost();
        }

        return;
    }

    if (++ticksSincePong >= 2)
    {
        pingOutstanding = true;
        heardCheckMs = now;
        quietMs = 0;
        sendMessage (juce::MemoryBlock (keepAlivePing, sizeof (keepAlivePing)));
    }
}

//==============================================================================
void Ntwk_Socket::answerWithData (const juce::String& path, const juce::var& value)
{
    Ntwk_Command_Update answer (Ntwk_Path (path), value);
    send (answer);
}

bool Ntwk_Socket::offerPlainValue (const juce::MemoryBlock& message)
{
    // Most messages a client reads are values in one plain form: those go to the owner as they are read, without
    // the command a general message becomes, when the owner takes them.
    const auto* text = static_cast<const char*> (message.getData());
    const auto size = (size_t) (std::find (text, text + message.getSize(), '\0') - text);
    std::string_view path;
    juce::var value;

    if (size == 0 || text[0] != '{' || ! Ntwk_UpdateReader::read (text, size, path, value))
        return false;

    if (path.find ('?') != std::string_view::npos || (path.size() > 1 && path.back() == '/') || path == "networkID"
        || path == "processID" || path == "linked_networkID")
        return false;

    return owner.valueReceived (*this, path, value);
}

void Ntwk_Socket::messageReceived (const juce::MemoryBlock& message)
{
    if (isKeepAliveText (message, keepAlivePing))
    {
        sendMessage (juce::MemoryBlock (keepAlivePong, sizeof (keepAlivePong)));
        return;
    }

    if (isKeepAliveText (message, keepAlivePong))
    {
        pingOutstanding = false;
        ticksSincePong = 0;
        return;
    }

    if (offerPlainValue (message))
        return;

    Ntwk_Command received;

    switch (received.parse (message))
    {
        case kNtwkCommandOther: owner.rawMessageReceived (*this, message); return;

        case kNtwkCommandGet:
        {
            Ntwk_Command_Get get (received);

            if (get.getAddress() == "networkID")
                answerWithData ("networkID", Ntwk_GetNetworkID());
            else if (get.getAddress() == "processID")
                answerWithData ("processID", Ntwk_GetProcessID());
            else
                commandReceived (get);

            return;
        }

        case kNtwkCommandSet:
        {
            Ntwk_Command_Set set (received);

            if (set.getAddress() == "linked_networkID")
            {
                // Only a peer the owner already trusts may move the link: one on this machine, or the linked one.
                if (set.getData().isString() && owner.requiresLink() && (isPeerLoopback() || linked))
                    owner.setLinkedNetworkID (set.getData().toString());

                return;
            }

            if (owner.requiresLink() && ! linked)
            {
                auto* status = new juce::DynamicObject();
                status->setProperty ("values", "requires_link");
                answerWithData ("status", juce::var (status));
                return;
            }

            commandReceived (set);
            return;
        }

        case kNtwkCommandData:
        {
            Ntwk_Command_Update update (received);
            const auto& address = update.getAddress();
            const DeletionGuard guard (*this);

            if (address == "networkID")
            {
                peerNetworkID = update.getData().toString();

                if (owner.requiresLink())
                    owner.linkedNetworkIDChanged();
            }
            else if (address == "processID")
            {
                peerProcessID = update.getData().toString();
            }
            else if (address == "linked_networkID")
            {
                linked = update.getData().toString() == Ntwk_GetNetworkID();
            }

            if (! guard.connectionWasDeleted())
                commandReceived (update);

            return;
        }

        case kNtwkCommandPost:
        {
            Ntwk_Command_Post post (received);
            commandReceived (post);
            return;
        }

        case kNtwkCommandSubscribe:
        {
            Ntwk_Command_Subscribe subscribe (received);
            commandReceived (subscribe);
            return;
        }

        case kNtwkCommandUnsubscribe:
        {
            Ntwk_Command_Unsubscribe unsubscribe (received);
            commandReceived (unsubscribe);
            return;
        }
    }
}
