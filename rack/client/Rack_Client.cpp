#include "Rack_Client.h"

#include "rack/client/Rack_PathStore.h"
#include "rack/client/Rack_Path_Listener.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/client/Rack_Values.h"

#include "remote/servers/CMxNtwk_Server.h"
#include "remote/network/Ntwk_Command.h"
#include "remote/network/Ntwk_Log.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "remote/network/Ntwk_Socket.h"
#include "remote/network/Ntwk_Timing.h"

#include <algorithm>

namespace
{
enum RequestID
{
    kRequestTree = 1,
    kRequestPlugIns,
    kRequestSnapshots,
    kRequestSampleRates,
    kRequestClockSources,
    kRequestDelayComps,
    kRequestControlsModes,
    kRequestTaperedDefaults
};

const juce::String mixerStatePath = Rack_MixerPaths().GetRootValuePath (kPropMixerState);

// The service name of the fixed local server.
const char* const localServerName = "LOCAL";

juce::String valueListRequest (int propertyId, int commandID)
{
    return "/" + Rack_MixerPaths::PropertyName (propertyId) + "/values/?cmdID=" + juce::String (commandID);
}

// A tree request's filter: the names of the properties it asks for.
juce::String propertyFilter (std::initializer_list<int> propertyIds)
{
    juce::StringArray names;

    for (const auto id : propertyIds)
        names.add (Rack_MixerPaths::PropertyName (id));

    return "propfilter=" + names.joinIntoString (",");
}
} // namespace

Rack_Client::Rack_Client (Rack_Session* owningSession, Rack_Preferences* rackPreferences)
    : Ntwk_Client (true, true, false, true)
    , session (owningSession)
    , preferences (rackPreferences)
    , midi (rackPreferences, owningSession)
{
    mixerPaths.SetPendingSetCheck ([this] (const juce::String& valuePath)
                                   { return setManager.GetPending (currentSocket, valuePath) != 0; });
}

Rack_Client::~Rack_Client()
{
    listenersByPath.clear();
    subscriptionCounts.clear();
    midi.Stop();
}

//==============================================================================
void Rack_Client::Start (Rack_ClientPeers::Application* applicationBase)
{
    JUCE_ASSERT_MESSAGE_THREAD

    application = applicationBase;

    if (started)
        return;

    started = true;
    stopped = false;
    requests.clear();
    requests.add ("/?" + propertyFilter ({ kPropType, kPropMixerTypeId, kPropStereo, kPropEffectName })
                  + "&propinfo=0&recursive=1&cmdID=1");
    requests.add ("/mixer_0/input_0/effect_0/" + Rack_MixerPaths::PropertyName (kPropEffectName) + "/values/?cmdID=2");
    requests.add (valueListRequest (kPropSnapshot, kRequestSnapshots));
    requests.add (valueListRequest (kPropSampleRate, kRequestSampleRates));
    requests.add (valueListRequest (kPropClockSource, kRequestClockSources));
    requests.add (valueListRequest (kPropMaxDelayComp, kRequestDelayComps));
    requests.add (valueListRequest (kPropControlsMode, kRequestControlsModes));
    // Each channel's defaults of its tapered gain and fader level, in one reply: channels differ (a preamp's
    // gain default is not a line input's), and some have none.
    requests.add ("/?" + propertyFilter ({ kPropGainTapered, kPropFaderLevelTapered })
                  + "&propvalue=0&commands=0&levels=3&cmdID=" + juce::String ((int) kRequestTaperedDefaults));

    startBrowsing (serviceType);

    midi.Start();

    addServerInfo ({}, serviceType, localServerName, localServerName, "127.0.0.1", localServerPort);
}

void Rack_Client::Stop()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (stopped)
        return;

    stopped = true;

    midi.Stop();

    UnsubscribeAllListeners();
    Ntwk_Client::stop();
    currentSocket = nullptr;
}

void Rack_Client::SetLocalServerPort (int port)
{
    localServerPort = port;
}

void Rack_Client::SetSnapshotList (Rack_ClientPeers::SnapshotList* snapshotList)
{
    snapshots = snapshotList;
}

//==============================================================================
void Rack_Client::AddPathListener (Rack_Path_Listener* listener)
{
    pathListeners.insert (listener);
}

void Rack_Client::RemovePathListener (Rack_Path_Listener* listener)
{
    pathListeners.erase (listener);
    Rack_PathStore::NoteRouteChange();

    // A listener leaving without unsubscribing must not stay reachable.
    for (auto it = listenersByPath.begin(); it != listenersByPath.end();)
    {
        auto& listeners = it->second;
        listeners.erase (std::remove (listeners.begin(), listeners.end(), listener), listeners.end());
        it = listeners.empty() ? listenersByPath.erase (it) : std::next (it);
    }
}

bool Rack_Client::IsSubscribed (const juce::String& path, Rack_Path_Listener* listener) const
{
    const auto found = listenersByPath.find (path);
    return found != listenersByPath.end()
           && std::find (found->second.begin(), found->second.end(), listener) != found->second.end();
}

void Rack_Client::Subscribe (const juce::String& path, Rack_Path_Listener* listener)
{
    if (path.isEmpty())
        return;

    if (IsSubscribed (path, listener))
    {
        SendGet (path);
        return;
    }

    auto& listeners = listenersByPath[path];
    listeners.push_back (listener);
    Rack_PathStore::NoteRouteChange();

    if (currentSocket == nullptr)
        return;

    if (const auto found = subscriptionCounts.find (path); found != subscriptionCounts.end())
    {
        ++found->second;
        return;
    }

    // While connected, a path's count is the number of its listeners, those registered offline included.
    subscriptionCounts[path] = (int) listeners.size();
    Ntwk_Command_Subscribe subscribe (path);
    currentSocket->send (subscribe);
}

void Rack_Client::Listen (const juce::String& path, Rack_Path_Listener* listener)
{
    if (path.isEmpty() || IsSubscribed (path, listener))
        return;

    listenersByPath[path].push_back (listener);
    Rack_PathStore::NoteRouteChange();
}

void Rack_Client::Unsubscribe (const juce::String& path, Rack_Path_Listener* listener)
{
    const auto byPath = listenersByPath.find (path);

    if (byPath == listenersByPath.end())
        return;

    auto& listeners = byPath->second;
    const auto entry = std::find (listeners.begin(), listeners.end(), listener);

    if (entry == listeners.end())
        return;

    if (const auto found = subscriptionCounts.find (path); found != subscriptionCounts.end())
    {
        if (--found->second <= 0)
        {
            subscriptionCounts.erase (found);

            if (currentSocket != nullptr)
            {
                Ntwk_Command_Unsubscribe unsubscribe (path);
                currentSocket->send (unsubscribe);
            }
        }
    }

    listeners.erase (entry);
    Rack_PathStore::NoteRouteChange();

    if (listeners.empty())
        listenersByPath.erase (byPath);
}

void Rack_Client::UnsubscribeAllListeners()
{
    const auto all = pathListeners;

    for (auto* listener : all)
        if (pathListeners.count (listener) != 0)
            listener->UnsubscribeAll();
}

int Rack_Client::GetSubscriptionCount (const juce::String& path) const
{
    const auto found = subscriptionCounts.find (path);
    return found != subscriptionCounts.end() ? found->second : 0;
}

//==============================================================================
void Rack_Client::SendGet (const juce::String& path)
{
    if (currentSocket == nullptr || path.isEmpty())
        return;

    Ntwk_Command_Get get (path);
    currentSocket->send (get);
}

void Rack_Client::Get (const juce::String& path)
{
    JUCE_ASSERT_MESSAGE_THREAD

    SendGet (path);
}

void Rack_Client::Post (const juce::String& path, const juce::var& value)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (path.isEmpty())
        return;

    if (currentSocket == nullptr)
    {
        Ntwk_Log ("Rack_Client::Post() ERROR: No mixer is connected; %s is not posted\n", path.toRawUTF8());
        return;
    }

    Ntwk_Command_Post post (path, value);
    currentSocket->send (post);
}

void Rack_Client::Set (const juce::String& path, const juce::var& value, bool applyLocally,
                       const Rack_Path_Listener* holder)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Nothing reaches the server without a connection, so nothing is shown as changed either.
    if (path.isEmpty())
        return;

    if (! HasServer())
    {
        Ntwk_Log ("Rack_Client::Set() ERROR: No mixer is connected; %s is not set\n", path.toRawUTF8());
        return;
    }

    auto sent = path;
    setManager.Send (currentSocket, value, sent);

    if (! applyLocally || ! juce::MessageManager::existsAndIsCurrentThread())
        return;

    // The local echo goes straight to the path's listeners: it is no message of the server.
    auto local = sent.upToFirstOccurrenceOf ("?", false, false);
    Ntwk_RemoveTrailingSlash (local);
    DispatchValue (local, value, holder);
}

void Rack_Client::RequestAll()
{
    for (const int id : { kRequestTree, kRequestPlugIns, kRequestSampleRates, kRequestClockSources, kRequestDelayComps,
                          kRequestControlsModes })
        SendGet (requests[id - 1]);

    RequestSnapshotList();
}

void Rack_Client::RequestPlugInList()
{
    SendGet (requests[kRequestPlugIns - 1]);
}

void Rack_Client::RequestSnapshotList()
{
    if (currentSocket == nullptr)
        return;

    SendGet (requests[kRequestSnapshots - 1]);

    if (snapshots != nullptr)
        snapshots->ListRequested();
}

bool Rack_Client::IsServerInProcess() const
{
    // A process ID is only what the peer says; only a peer on this machine's loopback can share our memory.
    return currentSocket != nullptr && currentSocket->isConnected() && currentSocket->isPeerLoopback()
           && currentSocket->getPeerProcessID() == Ntwk_GetProcessID();
}

//==============================================================================
bool Rack_Client::IsAcceptableServer (Ntwk_Socket& socket, const juce::String& wanted) const
{
    // Any peer can claim this machine's ID; only one reached on the loopback is taken for it. In a program with an
    // engine of its own, that one must also answer with this process's ID: another program may hold the engine's
    // port (another user's, or a second copy of this one) and answer with the same network ID. Until the answer
    // comes, the server is not taken, so nothing is shown of it or sent to it.
    if (wanted != Ntwk_GetNetworkID())
        return true;

    return socket.isPeerLoopback()
           && (CMxNtwk_Server::getStartedInProcess() == nullptr || socket.getPeerProcessID() == Ntwk_GetProcessID());
}

Rack_Client::EngineReach Rack_Client::GetEngineReach() const
{
    const auto* engine = CMxNtwk_Server::getStartedInProcess();

    if (engine == nullptr || (engine->isListening() && engine->getPort() == localServerPort))
        return EngineReach::reachable;

    return engine->isPublished() ? EngineReach::portTaken : EngineReach::networkOff;
}

bool Rack_Client::IsFixedLocalServer (const Ntwk_Socket& socket)
{
    const auto& record = socket.getServerInfo();
    return record.name == localServerName && record.hostName == localServerName;
}

bool Rack_Client::ConnectSocket (Ntwk_Socket& socket)
{
    // The address first: a host name lookup is not bounded by the connection time-out.
    const auto& record = socket.getServerInfo();
    const int timeout = Ntwk_Timing::get().connectTimeoutMs;

    if (record.ipAddress.isNotEmpty() && socket.connectToSocket (record.ipAddress, record.port, timeout))
        return true;

    return connectSocket (socket);
}

void Rack_Client::SelectServer()
{
    auto wanted = preferences != nullptr ? preferences->GetNetworkID() : juce::String();

    if (wanted.isEmpty())
        wanted = Ntwk_GetNetworkID();

    // Following another program's server found at the fixed local address, the rack keeps this program's engine
    // off that port: once the server restarts it must find its port free, or the rack would never see it again.
    if (auto* engine = CMxNtwk_Server::getStartedInProcess())
        engine->setLeavingPortToOthers (wanted != Ntwk_GetNetworkID() && wanted == localServerID);

    const auto sockets = getSockets();
    const bool currentStillMatches = currentSocket != nullptr
                                     && std::find (sockets.begin(), sockets.end(), currentSocket) != sockets.end()
                                     && currentSocket->isConnected() && currentSocket->getPeerNetworkID() == wanted;
    Ntwk_Socket* chosen = currentStillMatches ? currentSocket : nullptr;

    for (auto* socket : sockets)
    {
        const auto& id = socket->getPeerNetworkID();

        if (id == wanted)
        {
            if (! socket->isConnected())
                ConnectSocket (*socket);
            else if (chosen == nullptr && IsAcceptableServer (*socket, wanted))
                chosen = socket;
        }
        else if (id.isNotEmpty() && socket->isConnected())
        {
            socket->disconnect();
        }
    }

    SetCurrentSocket (chosen);
}

void Rack_Client::Reconnect()
{
    for (auto* socket : getSockets())
    {
        if (socket->getPeerNetworkID().isNotEmpty())
            continue;

        if (socket->isConnected())
            identify (*socket);
        else
            ConnectSocket (*socket);
    }

    SelectServer();
}

void Rack_Client::Reset()
{
    SetCurrentSocket (nullptr);
    SelectServer();
}

void Rack_Client::SetCurrentSocket (Ntwk_Socket* socket)
{
    if (socket == currentSocket)
        return;

    currentSocket = socket;
    subscriptionCounts.clear(); // counts belong to one connection

    if (snapshots != nullptr)
        snapshots->ListRequestsDropped();

    if (session != nullptr)
        session->SetConnected (socket != nullptr);

    if (socket == nullptr)
        return;

    Ntwk_Command_Subscribe subscribe (mixerStatePath);
    socket->send (subscribe);
    RequestAll();
}

//==============================================================================
void Rack_Client::connectionMade (Ntwk_Socket& socket)
{
    Ntwk_Client::connectionMade (socket);
}

void Rack_Client::connectionLost (Ntwk_Socket& socket)
{
    Ntwk_Client::connectionLost (socket);

    if (&socket == currentSocket)
        SetCurrentSocket (nullptr);
}

void Rack_Client::commandReceived (Ntwk_Socket& socket, Ntwk_Command& command)
{
    if (command.getType() != kNtwkCommandData)
        return;

    const Ntwk_Command_Update update (command);
    HandleReply (update, &socket);
}

bool Rack_Client::valueReceived (Ntwk_Socket& socket, std::string_view path, const juce::var& value)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (&socket != currentSocket)
        return false;

    if (takersAt != Rack_PathStore::GetRouteChanges() || takers.size() > 4096)
    {
        takers.clear();
        takersAt = Rack_PathStore::GetRouteChanges();
    }

    takerKey.assign (path.data(), path.size());
    auto found = takers.find (takerKey);

    if (found == takers.end())
        found = takers.emplace (takerKey, FindTaker (juce::String (path.data(), path.size()))).first;

    if (! found->second)
        return false;

    found->second (value);
    return true;
}

// A value of a path that is no reply, no connection setting and no mixer state, arriving without a transaction,
// goes to the path's listeners alone (HandleData, DispatchValue): with one listener that hands it to a store's
// taker, the taker is all there is to do.
std::function<void (const juce::var&)> Rack_Client::FindTaker (const juce::String& path)
{
    if (path == mixerStatePath || path == "/")
        return {};

    const auto found = listenersByPath.find (path);

    if (found == listenersByPath.end() || found->second.size() != 1 || found->second.front()->IsThrottled())
        return {};

    return found->second.front()->FindTaker (path);
}

int Rack_Client::GetCommandID (const Ntwk_Command& command)
{
    return Rack_Values::ReadIntParameter (command, "cmdID");
}

void Rack_Client::HandleReply (const Ntwk_Command& command, Ntwk_Socket* socket)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const int id = GetCommandID (command);

    if (id == 0)
    {
        HandleData (command, socket);
        return;
    }

    // Only the current server may rebuild the index or replace the lists.
    if (socket != currentSocket || socket == nullptr)
        return;

    const auto& value = command.getData();

    switch (id)
    {
        case kRequestTree:
            mixerPaths.SetFromTree (value);
            MixerTreeRead();
            // The defaults are read by channel path, so they are asked for once the paths are known.
            SendGet (requests[kRequestTaperedDefaults - 1]);
            break;

        case kRequestTaperedDefaults:
            if (session != nullptr)
                session->SetTaperedDefaults (value);
            break;

        case kRequestPlugIns:
            if (session != nullptr)
                session->SetPlugInCatalogue (value);
            break;

        case kRequestSnapshots:
            if (snapshots != nullptr)
                snapshots->SetFromReply (value);
            break;

        case kRequestSampleRates:
            if (session != nullptr)
                session->SetSampleRateChoices (value);
            break;

        case kRequestClockSources:
            if (session != nullptr)
                session->SetClockSourceChoices (value);
            break;

        case kRequestDelayComps:
            if (session != nullptr)
                session->SetMaxDelayCompChoices (value);
            break;

        case kRequestControlsModes:
            if (session != nullptr)
                session->SetControlsModeChoices (value);
            break;

        default: break;
    }
}

void Rack_Client::HandleData (const Ntwk_Command& command, Ntwk_Socket* socket)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto path = command.getAddress();
    Ntwk_RemoveTrailingSlash (path);

    if (path == "networkID")
    {
        if (socket != nullptr && IsFixedLocalServer (*socket) && socket->getPeerNetworkID() != Ntwk_GetNetworkID())
            localServerID = socket->getPeerNetworkID();

        SelectServer();
        return;
    }

    // A server in question may be taken once it said which process it is.
    if (path == "processID")
    {
        SelectServer();
        return;
    }

    if (socket != currentSocket)
        return;

    // The mixer's reasons for what it refused this rack.
    if (path == "log")
    {
        mixerLog.Add (command.getData().toString());
        return;
    }

    if (path == mixerStatePath)
    {
        int state = 0;

        if (session != nullptr && Rack_Values::Read (command.getData(), state))
        {
            if (state == kMixerStateClearing)
            {
                session->SetConnected (false);
            }
            else if (state == kMixerStateRunning)
            {
                session->SetConnected (true);
                RequestAll();
            }
        }

        return;
    }

    if (path == "/" && snapshots != nullptr)
        snapshots->PostAnswered (command.getData());

    if (setManager.Accept (socket, command))
        DispatchValue (path, command.getData());
}

void Rack_Client::DispatchValue (const juce::String& path, const juce::var& value, const Rack_Path_Listener* except)
{
    const auto found = listenersByPath.find (path);

    if (found == listenersByPath.end())
        return;

    if (found->second.size() == 1)
    {
        if (found->second.front() != except)
            found->second.front()->DeliverValue (path, value);

        return;
    }

    // Listeners may come and go while one hears of the value, so they are taken first, priority ones ahead.
    std::vector<Rack_Path_Listener*> listeners;
    listeners.reserve (found->second.size());

    for (const bool priority : { true, false })
        for (auto* listener : found->second)
            if (listener->IsPriorityListener() == priority && listener != except)
                listeners.push_back (listener);

    // A listener that left while an earlier one heard of the value is skipped.
    for (auto* listener : listeners)
        if (pathListeners.count (listener) != 0)
            listener->DeliverValue (path, value);
}

void Rack_Client::MixerTreeRead()
{
    if (session != nullptr)
    {
        session->SetNumChannels (mixerPaths.GetNumChannels());
        session->SetNumInsertSlots (mixerPaths.GetInsertCount (0));
        session->SetConnected (true);
    }

    ResetSubscriptions();

    if (application != nullptr)
        application->MixerTreeRead();
}

void Rack_Client::ResetSubscriptions()
{
    listenersByPath.clear();
    Rack_PathStore::NoteRouteChange();
    subscriptionCounts.clear();
    const auto all = pathListeners;

    for (auto* listener : all)
    {
        if (pathListeners.count (listener) == 0)
            continue;

        listener->UnsubscribeAll();
        listener->MixerTreeChanged();
    }
}
