#pragma once

#include "remote/servers/CMxNtwk_ObjectCallbacks.h"
#include "remote/servers/Ntwk_QX_Server.h"

class CMxBase;
class CMxPropertyValue;

/** The network server of the mixer object tree: clients browse, read, write, post commands to and follow the
    mixer objects through the object-tree protocol, on TCP port 4710, published as "QX Mixer" of the service
    type "_qxmixer._tcp.".

    It listens only while the root's kPropNetworking is on, following that property, and drops the
    subscriptions to objects that are about to disappear when kPropMixerState goes to clearing. Property
    changes of subscribed properties reach it through the model's callbacks and go out with the 66 ms flush;
    the meters' values, which change on every poll, are read at the flush instead (CMxNtwk_ObjectCallbacks).

    Values cross the boundary by their value type; raw in-process values never come from a client: sets of
    pointers and name lists change nothing, and kPropCommands is only reached by posting (its JSON travels as
    text). Network sets carry no edit flags.

    Every set and post passes the program's one gate for outside peers (OutsideGate): a peer sets only what the
    user could set in the window, its settings or the rack. Peers on other hosts, and web pages wherever they are
    (a peer whose WebSocket upgrade presented an Origin), act on the mix, not on the machine: they read the root's
    kPropNetworking, kPropAppCommand and kPropSessionFile like any peer, but may not switch networking, may run
    only the application commands that act on the windows (AppCommandIDs::actsOnlyOnWindows), name a session
    only by its name in the sessions folder and may not post "newSession". Peers on this machine (and the pipes)
    may do all of it; the program's own windows do not come here.

    Start it after the mixer server has made the root, stop it before the root goes. Message thread only.
*/
class CMxNtwk_Server : public Ntwk_QX_Server
{
public:
    static constexpr int defaultPort = 4710; ///< the port clients look for

    /** A server that will listen on the port (0 picks a free one, for tests) while networking is on. */
    explicit CMxNtwk_Server (int port = defaultPort);

    /** Removes the model callbacks from the objects that still live, then closes everything. */
    ~CMxNtwk_Server() override;

    /** Follows the root's kPropNetworking and kPropMixerState, and publishes when networking is on. True, also
        when there is no root yet (nothing is followed then). */
    bool start() override;

    /** Unpublishes and forgets every subscription; networking turned on later does not publish again until
        the next start. */
    void stop() override;

    /** Listens on the port and announces the service (unless already listening), then starts the flush. */
    void publish() override;

    /** Stops the flush and closes the listener and every connection. */
    void unpublish() override;

    /** Forgets the subscriptions to objects below the root; the model callbacks stay on their objects. */
    void pruneSubscriptions() override;

    /** Called when the mixer is running again; nothing to do here. */
    void onRunning() override;

    /** Sets wait while a session load runs; posts, and sets that recall a snapshot, load a session file or run an
        application command, also while a prompt is open (MixerServer::RunOrHold), so a client never re-enters the
        model half-way. Each also waits behind its own peer's earlier set or post, never behind another peer's;
        everything else is carried out at once. What waits counts on the network's shared input budget, and is
        carried out for its own connection only, never once that connection has gone.

        A set or post dropped unrun (its session replaced or reloaded meanwhile, a save whose mix changed, too many
        waiting, its peer giving up) is answered as not carried out, with the reason. A peer that set the path
        "waiting" to "tell" hears of each of its commands that waits, as data for that path: {"address", "command"
        (a post's), "waitsFor": what holds it}. Any other set of that path gives up: every action of that peer still
        waiting is dropped so. */
    void commandReceived (Ntwk_Socket& socket, Ntwk_Command& command) override;

    /** The path of the notices of waiting work, and of the sets that ask for them or give up waiting. */
    static constexpr const char* kWaitingPath = "waiting";
    /** The value of the set of kWaitingPath that asks for the notices. */
    static constexpr const char* kTellWaiting = "tell";

    //==============================================================================
    /** The model callback on every watched property (user data: the server): reacts to the root's state, then
        queues the change for the subscribers of its path. Answers 0, so the registration stays. */
    static int propertyChanged (int propertyId, const void* value, void* server, DMixer::CMxObject* object);

    /** Publishes (while started) or unpublishes on kPropNetworking; on kPropMixerState prunes the subscriptions when the state
        becomes clearing (3) and calls onRunning when it becomes running (1), each once per change. */
    void handleRootState (const CMxPropertyValue& value);

    /** The server of this process between its start and its stop (the program's own engine), or null: a rack in
        the same process says when that engine cannot be reached, and leaves its port to the server the rack
        follows there. Message thread only. */
    static CMxNtwk_Server* getStartedInProcess() noexcept;

protected:
    /** Tells the peer that its command waits, and on what. */
    void sayWaiting (const Ntwk_Command& command, const juce::String& waitsFor, Ntwk_Socket& connection);
    /** True when the connection of the owner asked to hear of its waiting commands. */
    bool wantsToHearOfWaiting (const std::weak_ptr<const void>& owner);

    std::unique_ptr<Ntwk_QX_Maps> createMaps() override;
    void addPropertyListener (void* object, int propertyId) override;
    void takeHeldChanges() override;
    int setPropertyValue (void* object, int propertyId, const Ntwk_Command& set) override;
    juce::String whyRefused (Ntwk_Socket& connection, void* object, int propertyId, const Ntwk_Command& set) override;
    juce::String whyPostRefused (Ntwk_Socket& connection, void* object, const Ntwk_Command& post) override;
    int postCommand (void* object, const Ntwk_Command& post) override;
    bool sendPropertyValue (const Ntwk_Path& path, Ntwk_Socket& connection, void* object, int propertyId) override;
    void forEachChild (void* object, Ntwk_QX_GetOptions& options, Ntwk_Socket& connection, bool subscribe) override;
    void addValueList (void* object, int propertyId, Ntwk_Command& command) override;
    void addCommands (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result) override;
    bool addPropertyInfo (void* object, int propertyId, Ntwk_QX_GetOptions& options, juce::var& result) override;
    void addChildren (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result) override;

    /** True when the connection's peer is on this machine: it came in on the loopback interface and is no web page
        (its WebSocket upgrade presented no Origin). */
    virtual bool isPeerOnThisMachine (const Ntwk_Socket& connection) const;

private:
    const int port;
    bool started = false;
    std::shared_ptr<int> aliveToken = std::make_shared<int> (0); // queued work runs only while the server lives
    std::vector<std::weak_ptr<const void>> toldOfWaiting; // the connections that hear what their commands wait for
    int lastMixerState = kMixerStateRunning;
    CMxNtwk_ObjectCallbacks callbacks;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The registrations held on mixer objects. */
    const CMxNtwk_ObjectCallbacks& getCallbacks() const noexcept { return callbacks; }
};
