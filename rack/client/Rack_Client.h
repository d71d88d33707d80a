#pragma once

#include "rack/client/Ntwk_Socket_SetMgr.h"
#include "rack/client/Rack_ClientPeers.h"
#include "rack/client/Rack_MIDI.h"
#include "rack/client/Rack_MixerLog.h"
#include "rack/client/Rack_MixerPaths.h"

#include "remote/client/Ntwk_Client.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class Rack_Path_Listener;
class Rack_Preferences;
class Rack_Session;

/** The rack's one connection to a mixer object server.

    It knows the fixed local server and the servers found by discovery, keeps the one whose network ID the
    preferences name current, and sends everything the rack asks of it: subscriptions counted per path, gets,
    numbered sets and posts. Replies to its own numbered requests go to the model that asked; every other value
    goes to the path listeners of its path, the session values first. Values from the network are checked before
    they reach a mirror, and replies from a server that is not current are ignored. Message thread only.
*/
class Rack_Client : public Ntwk_Client
{
public:
    /** The service type servers publish. */
    static constexpr const char* serviceType = "_qxmixer._tcp.";
    /** The port of the fixed local server. */
    static constexpr int localPort = 4710;

    /** A client for the session and preferences (not owned; they may still be under construction). */
    Rack_Client (Rack_Session* session, Rack_Preferences* preferences);
    ~Rack_Client() override;

    //==============================================================================
    /** Records the application base; the first call also starts discovery and the MIDI input and adds the
        fixed local server, which connects at once. */
    void Start (Rack_ClientPeers::Application* application);
    /** Stops the MIDI input, unsubscribes every listener and closes every connection. Safe to call twice. */
    void Stop();

    /** Sets where the snapshot list reply goes (may be null). */
    void SetSnapshotList (Rack_ClientPeers::SnapshotList* snapshots);
    /** The rack's MIDI input, started and stopped with the client. */
    Rack_MIDI& GetMIDI() noexcept { return midi; }
    /** What the current mixer sent to this rack's "log" path. */
    Rack_MixerLog& GetMixerLog() noexcept { return mixerLog; }

    //==============================================================================
    void AddPathListener (Rack_Path_Listener* listener);
    void RemovePathListener (Rack_Path_Listener* listener);
    bool IsSubscribed (const juce::String& path, Rack_Path_Listener* listener) const;
    /** Registers (path, listener); the first listener of a path subscribes it on the server, a repeated pair
        fetches the value again. */
    void Subscribe (const juce::String& path, Rack_Path_Listener* listener);
    /** Registers (path, listener) for the answers to the path's gets alone, without subscribing it on the server:
        for a value the server gives only when asked (a description field such as "/Snapshot/volumes"). Such a path
        is never subscribed as well. */
    void Listen (const juce::String& path, Rack_Path_Listener* listener);
    /** Forgets (path, listener); the last listener of a path unsubscribes it on the server. */
    void Unsubscribe (const juce::String& path, Rack_Path_Listener* listener);
    void UnsubscribeAllListeners();

    //==============================================================================
    /** Sends a get of the path (nothing without a current server or for an empty path). */
    void Get (const juce::String& path);
    /** Posts a value to the path. */
    void Post (const juce::String& path, const juce::var& value);
    /** Sends a numbered set; with applyLocally (on the message thread) the path's listeners hear of the value at
        once, all but the one given as holding it already (may be null). Without a current server nothing is sent
        and nobody hears of it. */
    void Set (const juce::String& path, const juce::var& value, bool applyLocally,
              const Rack_Path_Listener* holder = nullptr);
    /** Sends the seven requests: tree, plug-in list, the four value lists, snapshots. */
    void RequestAll();
    void RequestPlugInList();
    void RequestSnapshotList();
    /** True when the current server runs in this process (on this machine's loopback, with this process's ID). */
    bool IsServerInProcess() const;
    /** Whether this program's own engine can be reached where the fixed local server is looked for. */
    enum class EngineReach
    {
        reachable,  // no engine in this program, or its server listens on the fixed local port
        networkOff, // the engine's networking is off
        portTaken   // the engine wants to listen, but the port is not to be had (another program holds it)
    };

    /** Why this program's engine cannot be reached at the fixed local server, if so. A program whose engine cannot
        be reached there takes no server for the fixed local one that answers with another process's ID. */
    EngineReach GetEngineReach() const;
    /** The port of the fixed local server. */
    int GetLocalServerPort() const noexcept { return localServerPort; }
    /** True for a socket made for the fixed local server, which answers whichever program holds its port. */
    static bool IsFixedLocalServer (const Ntwk_Socket& socket);

    //==============================================================================
    /** Makes the connected server with the wanted network ID current, connecting it when needed. While the wanted
        server is another program's that answered at the fixed local address, this program's engine leaves that
        port to it (Ntwk_Server::setLeavingPortToOthers). */
    void SelectServer();
    /** Identifies or connects the servers that have not told their ID yet, then selects. */
    void Reconnect();
    /** Drops the current server and selects it again: everything is fetched anew. */
    void Reset();
    /** Makes a socket current (null: none). */
    void SetCurrentSocket (Ntwk_Socket* socket);
    /** Whether a server is current, so that sets reach it; without one, edits are refused. */
    bool HasServer() const noexcept { return currentSocket != nullptr; }

    //==============================================================================
    void connectionMade (Ntwk_Socket& socket) override;
    void connectionLost (Ntwk_Socket& socket) override;
    void commandReceived (Ntwk_Socket& socket, Ntwk_Command& command) override;
    /** A plain value of the current server whose path has one listener with a taker goes straight to the taker;
        every other message takes the general way (commandReceived). */
    bool valueReceived (Ntwk_Socket& socket, std::string_view path, const juce::var& value) override;

    /** The "cmdID" of a reply; 0 when it has none. */
    static int GetCommandID (const Ntwk_Command& command);
    void HandleReply (const Ntwk_Command& command, Ntwk_Socket* socket);
    void HandleData (const Ntwk_Command& command, Ntwk_Socket* socket);
    /** Delivers a value to every listener of the path but the one given (may be null), priority listeners
        first. */
    void DispatchValue (const juce::String& path, const juce::var& value, const Rack_Path_Listener* except = nullptr);
    void MixerTreeRead();

    /** The set tracker. */
    Ntwk_Socket_SetMgr setManager { *this };
    /** The index of mixer paths. */
    Rack_MixerPaths mixerPaths;

private:
    void SendGet (const juce::String& path);
    bool ConnectSocket (Ntwk_Socket& socket);
    void ResetSubscriptions();
    bool IsAcceptableServer (Ntwk_Socket& socket, const juce::String& wanted) const;

    Rack_Session* session;
    Rack_Preferences* preferences;
    Rack_ClientPeers::SnapshotList* snapshots = nullptr;
    Rack_ClientPeers::Application* application = nullptr;
    Rack_MIDI midi;
    Rack_MixerLog mixerLog;
    Ntwk_Socket* currentSocket = nullptr;
    // Hashed: every value looks its path up here, and many paths share a long prefix.
    std::unordered_map<juce::String, std::vector<Rack_Path_Listener*>> listenersByPath;
    std::unordered_map<juce::String, int> subscriptionCounts;

    // The taker of each plain value path seen since the last route change (empty: the general way), found once.
    std::function<void (const juce::var&)> FindTaker (const juce::String& path);
    std::unordered_map<std::string, std::function<void (const juce::var&)>> takers;
    uint32_t takersAt = 0;
    std::string takerKey;
    std::set<Rack_Path_Listener*> pathListeners;
    juce::StringArray requests;
    int localServerPort = localPort;
    juce::String localServerID; // the network ID another program's server last gave at the fixed local address
    bool started = false, stopped = false;

    JUCE_DECLARE_NON_COPYABLE (Rack_Client)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Replaces the fixed local server's port (tests use a free port); call before Start. */
    void SetLocalServerPort (int port);
    /** The current socket, or null. */
    Ntwk_Socket* GetCurrentSocket() const noexcept { return currentSocket; }
    /** How many listeners count on the server subscription of a path (0: not subscribed). */
    int GetSubscriptionCount (const juce::String& path) const;
};
