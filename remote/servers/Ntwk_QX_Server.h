#pragma once

#include "remote/network/Ntwk_Command.h"
#include "remote/servers/Ntwk_QX_GetOptions.h"
#include "remote/servers/Ntwk_QX_Maps.h"
#include "remote/servers/Ntwk_Server.h"

#include "platform/timer/MessageThreadTicker.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

/** One queued change of an object-tree server: the update to send and the set that caused it, if any. */
struct Ntwk_QX_PendingUpdate
{
    std::unique_ptr<Ntwk_Command_Update> update; ///< the "data" command with the path and the new value
    Ntwk_Socket* causingConnection = nullptr;    ///< the connection whose set made the change; only compared
    Ntwk_Path causingURL;                        ///< the path with query of that set
};

/** A server that lets network clients browse, read, write and follow a tree of objects whose state is a set of
    numbered properties.

    It answers "get" with JSON descriptions of objects and properties, carries out "set" and "post", keeps
    per-path subscriptions and sends property changes to the subscribers every 66 ms, one message per changed
    path with the newest value; the client whose set caused a change gets it under the path and query of its
    own set, so it can recognise its echo. Errors go to the requesting client as data for the path "log", as do
    the reasons a set or post gave for what it refused (CMxFailureLog); the answer to a refused post also carries
    them as its "reason". A set or post whose work answers later (PostedCommandAnswer: a file being written, a
    load waiting for the user's answer) is answered once, to its own connection, when that work has run, or as not
    carried out when the work was dropped unanswered; that client's later commands wait for it meanwhile.

    The server knows nothing of the objects: a concrete server supplies the maps (createMaps) and the operations
    that read, write, describe and enumerate them. It is started and stopped by its owner and published and
    unpublished as its model asks. Everything runs on the message thread.

    A concrete server may turn itself off (unpublish) from inside a client's command: the sockets are then
    closed once that command has been handled, never under the callback that is running.
*/
class Ntwk_QX_Server : public Ntwk_Server
{
public:
    static constexpr int flushIntervalMs = 66; ///< how often queued updates are sent

    /** The wait before the first flush when updates come again, msSinceLastTick after the last flush tick (a
        negative value: there was none). Flushes stay on the interval grid of that tick, as if the flush had never
        paused, so an update waits what is left of the current interval rather than a whole one. */
    static int firstFlushDelayMs (double msSinceLastTick) noexcept;

    /** Whether changes wait for the next flush. */
    bool hasUpdates() const noexcept { return ! pendingUpdates.empty() || ! queuedOrder.empty(); }

    /** A raw-text server with an empty owner name; nothing listens until a concrete server publishes. */
    Ntwk_QX_Server();
    ~Ntwk_QX_Server() override;

    //==============================================================================
    /** Starts following the model; true here. Concrete servers override it. */
    virtual bool start();

    /** Forgets every subscription; the root paths and the queued updates stay. */
    virtual void stop();

    /** Starts the 66 ms flush of queued updates (it runs while updates come). A concrete server's override first
        starts listening (Ntwk_Server::start). */
    virtual void publish();

    /** Stops the flush, then stops listening and closes every connection (after the command being handled,
        when called from one). The closed connections are forgotten by the subscriptions and queued updates. */
    virtual void unpublish();

    /** True between a publish and the next unpublish: the server wants to listen, whether or not it has its port. */
    bool isPublished() const noexcept { return published; }

    /** Forgets every subscription that does not belong to a property of the root object. */
    virtual void pruneSubscriptions();

    /** Called when the model is running again; nothing here. */
    virtual void onRunning() {}

    //==============================================================================
    /** The maps, made by createMaps on first use and kept until the server is destroyed. */
    Ntwk_QX_Maps& getMaps();

    /** Queues an update of a property value path (ending in "/value"); only the newest update of a path is
        sent at the next flush. A change made while this server carries out a client's set of exactly that path
        is marked as that client's echo. */
    void queueUpdate (const juce::String& valuePath, std::unique_ptr<Ntwk_Command_Update> update);

    /** Queues a change of an object's property with the value to send (nothing for a void value). Its path is
        made at the next flush, so a property that changes several times between two flushes costs one path, and
        the newest value is sent. A change made while this server carries out a client's set goes through
        queueUpdate at once, since its path decides whether it is that client's echo. */
    void queueChange (void* object, int propertyId, const juce::var& value);

    /** Drops the queued changes of an object that is going away. */
    void forgetQueuedChanges (void* object);

    /** Sends a command to one connection (with the path override, if any) or, without one, to every connection
        of the server. */
    void sendToConnections (Ntwk_Command& command, Ntwk_Socket* connection, const Ntwk_Path* urlOverride = nullptr);

    /** Sends a text as data for the path "log": how every error reaches the requesting client. Files in the text
        are named from the program's folders (FileNamesForPeers). */
    void sendLog (const juce::String& text, Ntwk_Socket* connection);

    /** Fills result["properties"] with the description of each exposed property that passes the filter. */
    void describeProperties (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result);

    /** Fills result["children"] (when at least one child has a path) with one entry per child under the last
        piece of its path: its own description while the levels allow it, else an empty object. */
    void describeChildren (const juce::Array<void*>& children, Ntwk_QX_GetOptions& options,
                           juce::DynamicObject& result);

    /** Subscribes (or unsubscribes) a connection to every exposed property of the object and, while the levels
        allow it, to its children (forEachChild). */
    void subscribeObject (void* object, Ntwk_QX_GetOptions& options, Ntwk_Socket& connection, bool subscribe);

    //==============================================================================
    /** Forgets the connection in every subscription and queued update, then deletes its socket (after the
        command it is handling, if any). */
    void connectionLost (Ntwk_Socket& socket) override;

    /** Carries out get, set, post, subscribe and unsubscribe; ignores data and anything else. */
    void commandReceived (Ntwk_Socket& socket, Ntwk_Command& command) override;

    /** A plain socket of this server. */
    std::unique_ptr<Ntwk_Socket> createSocket (const Ntwk_ServerInfo* record) override;

protected:
    /** The flush timer sends the queued updates; the others belong to Ntwk_Server. */
    void timerCallback (int timerID) override;
    void flushTick();

    //==============================================================================
    // What a concrete server provides.

    /** Makes the maps of this server. */
    virtual std::unique_ptr<Ntwk_QX_Maps> createMaps() = 0;

    /** From now on reports changes of the property to this server (queueUpdate). */
    virtual void addPropertyListener (void* object, int propertyId) = 0;

    /** Hands the changes a concrete server holds back to queueChange: values it reads at the flush instead of
        being told of each one. Called at each flush and before each set; nothing here. */
    virtual void takeHeldChanges() {}

    /** Has the flush run while published: starts it when stopped, and posts a flush when it is a whole interval
        late. Called for each change queued; a concrete server calls it when changes it holds back come. */
    void scheduleFlush();

    /** Sets a property from a set command; 0 for success. */
    virtual int setPropertyValue (void* object, int propertyId, const Ntwk_Command& set) = 0;

    /** Whether a set from outside may reach the property at all; a set of one that may not is refused before
        setPropertyValue. Every property here. */
    virtual bool canBeSet (void* object, int propertyId);

    /** Why this connection's set may not reach the property (empty when it may): the refusal goes to the
        client's log after the property's path, and nothing is set. Nothing is refused here. */
    virtual juce::String whyRefused (Ntwk_Socket& connection, void* object, int propertyId, const Ntwk_Command& set);

    /** Runs a posted command on the object; its status. */
    virtual int postCommand (void* object, const Ntwk_Command& post) = 0;

    /** Why this connection's post may not run (empty when it may): the post is answered with result -4 and the
        reason, which also goes to the client's log, and nothing runs. Nothing is refused here. */
    virtual juce::String whyPostRefused (Ntwk_Socket& connection, void* object, const Ntwk_Command& post);

    /** Sends the property's current value to the connection as a data command for the path (with its query);
        false when it has no value to send (a property that cannot be read). */
    virtual bool sendPropertyValue (const Ntwk_Path& path, Ntwk_Socket& connection, void* object, int propertyId) = 0;

    /** Answers a set or post that was not carried out (dropped while it waited): a set with its ERROR and the
        reason in the peer's log, a post with its answer, a failed "result" and the reason. */
    void answerNotCarriedOut (const Ntwk_Command& command, const juce::String& reason, Ntwk_Socket& connection);

    /** Runs subscribeObject on each child of the object. */
    virtual void forEachChild (void* object, Ntwk_QX_GetOptions& options, Ntwk_Socket& connection, bool subscribe) = 0;

    /** Appends {name: value as text} to the command's "values" list (Ntwk_Command::appendDataObject). */
    virtual void addValueList (void* object, int propertyId, Ntwk_Command& command) = 0;

    /** Adds the object's "commands" to the result. */
    virtual void addCommands (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result) = 0;

    /** Fills the description and value of one property into the result (which it may replace); false when the
        property has no description. */
    virtual bool addPropertyInfo (void* object, int propertyId, Ntwk_QX_GetOptions& options, juce::var& result) = 0;

    /** Fills the whole description of an object: describeProperties, addCommands, then the children when the
        options ask for them (describeChildren). */
    virtual void addChildren (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result) = 0;

private:
    void handleGet (const Ntwk_Command& get, Ntwk_Socket& connection);
    void handleSet (const Ntwk_Command& set, Ntwk_Socket& connection);
    void handlePost (const Ntwk_Command& post, Ntwk_Socket& connection);
    /** Answers a set that has run while it is handled: its ERROR with the status when refused, else the value it
        left, which a subscribed client gets with the flush that carries its echo. */
    void answerSet (const Ntwk_Path& url, const juce::var& data, const juce::String& path, void* object, int propertyId,
                    int status, Ntwk_Socket& connection);
    /** Answers a post with its data and "result" (and, when refused, the "reason" said), then sends the reasons to
        the peer's "log". */
    void answerPost (const Ntwk_Path& path, const juce::var& data, int status, const juce::StringArray& reasons,
                     Ntwk_Socket& connection);
    /** Gives a set or post its answer: the status, the reasons its work gave (CMxFailureLog), the connection it
        came on, and whether the answer came after the command was handled (its work took the answer). */
    using Answer = std::function<void (int status, const juce::StringArray& reasons, Ntwk_Socket& peer, bool waited)>;
    /** Runs a set or post with a completion that is called exactly once: with the status the work returns, or by
        the work that took it (PostedCommandAnswer) once it has run, or, when that work dropped it unanswered,
        with kMxErrCommand and a reason saying so. That call answers the peer. When it had not come by the time
        the work returned, the peer's later commands wait meanwhile; the answer then goes to the connection the
        command came on (to nobody once that has gone), and the commands that waited run after it. */
    void runAnswering (Ntwk_Socket& connection, const std::function<int()>& work, Answer answer);
    void runCommandsThatWaited (Ntwk_Socket& connection);
    void handleSubscribe (const Ntwk_Command& command, Ntwk_Socket& connection, bool subscribe);
    void subscribePath (const juce::String& path, Ntwk_Socket& connection, bool subscribe);
    void addSubscription (const juce::String& path, Ntwk_Socket& connection);
    bool sendValue (const Ntwk_Path& url, Ntwk_Socket& connection);
    bool isUpdateQueued (void* object, int propertyId);
    void sendReply (const Ntwk_Path& path, const juce::var& data, Ntwk_Socket& connection);
    void flushUpdates();
    void collectFlushItems (std::map<juce::String, Ntwk_QX_PendingUpdate>& pending);

    void forgetConnection (Ntwk_Socket* socket);
    void forgetClosedConnections();
    void closeAllConnections();

    // The set being carried out, whose changes are its client's echo: the connection (null once it has gone), the
    // path with query of the set, and the value path it names. A set carried out inside another (a later answer
    // that let a waiting one go) has its own while it runs.
    struct SetInProgress
    {
        Ntwk_Socket* connection;
        Ntwk_Path url;
        juce::String valuePath;
    };
    SetInProgress* setInProgress = nullptr;

    std::map<juce::String, Ntwk_QX_PendingUpdate> pendingUpdates;

    // Changes whose paths are made at the flush (queueChange), by object and property. An entry stays from one
    // flush to the next until its object goes, so queueing a value of a property that changed before allocates
    // nothing; queuedOrder lists the entries queued for the next flush.
    struct ChangeKeyHash
    {
        size_t operator() (const std::pair<void*, int>& key) const noexcept
        {
            return std::hash<void*>() (key.first) ^ ((size_t) key.second * 0x9e3779b97f4a7c15ull);
        }
    };
    struct QueuedChange
    {
        juce::var value;
        bool queued = false;

        // The change's value path as last made, from its object's path, and the subscribers of that path; the
        // path is made again when the object's path changes, the subscribers looked up again when any path's
        // subscriptions come or go.
        juce::String objectPath;
        std::string valuePath;
        const std::set<Ntwk_Socket*>* subscribers = nullptr;
        uint32_t subscribersAt = 0;
    };
    using QueuedChanges = std::unordered_map<std::pair<void*, int>, QueuedChange, ChangeKeyHash>;
    QueuedChanges queuedChanges;
    std::vector<QueuedChanges::value_type*> queuedOrder;
    void unqueueChange (QueuedChanges::iterator change);

    // What a flush sends, in the order of the value paths: a queued change or an update queued with its command.
    // The buffers are kept from one flush to the next, so a flush allocates nothing per value.
    struct FlushItem
    {
        const char* path;
        size_t pathSize;
        const juce::var* value;
        Ntwk_QX_PendingUpdate* pending;
        QueuedChange* change;
    };
    std::vector<FlushItem> flushItems;
    std::string flushKey, flushMessage;
    std::vector<Ntwk_Socket*> flushSubscribers;
    const std::set<Ntwk_Socket*>* findSubscribers (const char* valuePath, size_t size);
    std::unordered_map<int, std::string> propertyNames; // idToName, as UTF-8, by id
    const std::string& propertyName (int propertyId);

    // Sends the queued updates every flushIntervalMs while published; it runs only while updates come, so an idle
    // server wakes nobody, and stops after an interval that brought none.
    MessageThreadTicker flushTicker { [this] { flushTick(); } };
    void startFlushTicker();
    double lastFlushTickMs = -1.0; // juce::Time::getMillisecondCounterHiRes of the last flush tick, or -1
    double nextFlushDueMs = 0.0;   // when the running ticker should tick next

    // The loop drains the message queue in one pass while it holds messages, so clients that keep it full hold
    // the ticker's wake-up back. A change that finds the ticker a whole interval late posts a flush into the
    // queue instead, which runs between two messages like any other.
    struct LateFlush : juce::AsyncUpdater
    {
        explicit LateFlush (Ntwk_QX_Server& s)
            : server (s)
        {
        }
        void handleAsyncUpdate() override;
        Ntwk_QX_Server& server;
    };
    LateFlush lateFlush { *this };
    bool published = false;
    std::unique_ptr<Ntwk_QX_Maps> maps;
    // Looked up for every value of every flush: hashed, since the paths share long beginnings. Entries stay where
    // they are until erased; the count moves whenever one is added or erased.
    std::unordered_map<std::string, std::set<Ntwk_Socket*>> subscriptions;
    uint32_t subscriptionChanges = 1;
    std::set<std::string> rootPaths;

    // Sockets whose commands are being handled (a later answer given inside another command runs the commands
    // that waited for it there), sockets lost meanwhile, and an unpublish asked for meanwhile: these wait until no
    // command is being handled.
    std::map<Ntwk_Socket*, int> dispatching;
    std::set<Ntwk_Socket*> lostWhileDispatching;
    // Connections whose set or post is answered later, with the commands of theirs that came meanwhile: they run,
    // in order, once the answer went out.
    std::map<Ntwk_Socket*, std::deque<std::shared_ptr<Ntwk_Command>>> awaitingAnswer;
    int dispatchDepth = 0;
    bool unpublishPending = false;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The number of connections subscribed to a property path (without "/value"). */
    int countSubscribers (const juce::String& propertyPath) const;
};
