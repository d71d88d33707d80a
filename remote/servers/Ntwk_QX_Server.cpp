/*
 * Serves an object tree to its peers: commandReceived passes a get, set, post or subscription to
 * its handler, which resolves the path through the maps and answers on the same connection.
 * Changes take a second way: queueUpdate and queueChange store them, and the flush ticker has
 * flushUpdates send the newest value of a path to its subscribers. A set in progress marks the
 * updates it causes, so its client gets them under its own url. Work that answers later makes that
 * peer's next commands wait in awaitingAnswer. Sockets are not deleted while a command of theirs
 * is being handled.
 */
#include "Ntwk_QX_Server.h"

#include "model/CMxFailureLog.h"
#include "model/CMxTypes.h"
#include "model/PostedCommandAnswer.h"
#include "platform/events/OnceCompletion.h"
#include "platform/paths/FileNamesForPeers.h"
#include "remote/network/Ntwk_Socket.h"
#include "remote/network/Ntwk_UpdateWriter.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace
{
// The command's address without its query, without a trailing "/".
juce::String normalisedPath (const Ntwk_Command& command)
{
    auto path = command.getAddress();
    Ntwk_RemoveTrailingSlash (path);
    return path;
}

// The property path of a value path: without its final "/value".
juce::String propertyPathOf (const juce::String& path)
{
    // The 6 is the length of "/value": "/mixer_0/Gain/value" gives "/mixer_0/Gain", and a path
    // without that ending comes back unchanged.
    return path.endsWith ("/value") ? path.dropLastCharacters (6) : path;
}
} // namespace

//==============================================================================
Ntwk_QX_Server::Ntwk_QX_Server()
    : Ntwk_Server ({}, true, false, true)
{
}

Ntwk_QX_Server::~Ntwk_QX_Server()
{
    // The ticker and the late flush are stopped first, so no flush can start on the queues and
    // maps taken down below.
    flushTicker.stop();
    lateFlush.cancelPendingUpdate();
    pendingUpdates.clear();
    // queuedOrder holds pointers to entries of queuedChanges, so it is emptied before them.
    queuedOrder.clear();
    queuedChanges.clear();
    maps.reset();
    rootPaths.clear();
    subscriptions.clear();
    ++subscriptionChanges;
}

bool Ntwk_QX_Server::start()
{
    return true;
}

void Ntwk_QX_Server::stop()
{
    // Drops the subscriptions and leaves sockets, queues and ticker alone. The counter has to move
    // with them: queued changes keep pointers to subscriber sets, which count as current while the
    // counter stands still.
    subscriptions.clear();
    ++subscriptionChanges;
}

void Ntwk_QX_Server::publish()
{
    // Publishing again while a command is still being handled cancels the closing that unpublish
    // put off.
    unpublishPending = false;
    published = true;
    takeHeldChanges();

    // scheduleFlush starts no ticker while the server is unpublished, so what was queued in that
    // time gets its ticker here.
    if (hasUpdates() && ! flushTicker.isRunning())
        startFlushTicker();
}

void Ntwk_QX_Server::unpublish()
{
    // Cleared before anything else, so a change queued from now on stays in the queue and does not
    // start the ticker again.
    published = false;
    flushTicker.stop();
    lateFlush.cancelPendingUpdate();

    // Closing now would delete the socket whose command is running; it waits until that command is handled.
    if (dispatchDepth > 0)
        unpublishPending = true;
    else
        closeAllConnections();
}

void Ntwk_QX_Server::closeAllConnections()
{
    unpublishPending = false;

    // The pointers to the sockets are dropped from subscriptions and pending updates before the
    // base class closes the connections.
    for (auto* socket : getSockets())
        forgetConnection (socket);

    // The sockets noted here are going with all the others, so commandReceived must not report
    // them lost afterwards.
    lostWhileDispatching.clear();
    Ntwk_Server::stop();
}

// Keeps the subscriptions to the root's own properties, which addSubscription recorded in
// rootPaths, and drops those to the objects below it.
void Ntwk_QX_Server::pruneSubscriptions()
{
    for (auto it = subscriptions.begin(); it != subscriptions.end();)
    {
        if (rootPaths.count (it->first) == 0)
            it = subscriptions.erase (it);
        else
            ++it;
    }

    // Raised even when nothing was erased; that costs one new subscriber lookup per queued change
    // at the next flush, while a missed raise would leave pointers to erased sets in use.
    ++subscriptionChanges;
}

Ntwk_QX_Maps& Ntwk_QX_Server::getMaps()
{
    // Built when first asked for, so code that needs a path has to come through getMaps and not
    // read the member, which may still be null.
    if (maps == nullptr)
        maps = createMaps();

    return *maps;
}

int Ntwk_QX_Server::countSubscribers (const juce::String& propertyPath) const
{
    // The keys are property paths without "/value". An entry can outlive its last subscriber with
    // an empty set, so 0 stands for both an unknown path and an abandoned one.
    const auto found = subscriptions.find (propertyPath.toStdString());
    return found != subscriptions.end() ? (int) found->second.size() : 0;
}

std::unique_ptr<Ntwk_Socket> Ntwk_QX_Server::createSocket (const Ntwk_ServerInfo* record)
{
    JUCE_ASSERT_MESSAGE_THREAD
    juce::ignoreUnused (record);
    return std::make_unique<Ntwk_Socket> (*this, nullptr);
}

//==============================================================================
void Ntwk_QX_Server::forgetConnection (Ntwk_Socket* socket)
{
    // Commands of this peer that were waiting for an earlier answer are dropped here without being
    // run.
    awaitingAnswer.erase (socket);

    // The sets are emptied of the socket but their entries stay, even when empty. Pointers to the
    // sets kept by queued changes therefore remain good, and subscriptionChanges need not move.
    for (auto& subscription : subscriptions)
        subscription.second.erase (socket);

    for (auto& pending : pendingUpdates)
    {
        // The update itself stays queued for the other subscribers; it just no longer counts as
        // somebody's echo.
        if (pending.second.causingConnection == socket)
        {
            pending.second.causingConnection = nullptr;
            pending.second.causingURL = {};
        }
    }

    // The set's handler may still be running and queuing updates; without this, queueUpdate would
    // store the pointer of the lost socket as their cause.
    if (setInProgress != nullptr && setInProgress->connection == socket)
        setInProgress->connection = nullptr;
}

// After Ntwk_Server deleted sockets by itself (a publisher restart), nothing may keep pointing at them.
void Ntwk_QX_Server::forgetClosedConnections()
{
    const auto live = getSockets();
    const std::set<Ntwk_Socket*> liveSet (live.begin(), live.end());
    // Collected first and forgotten afterwards, because forgetConnection erases from the very sets
    // walked here. The pointers are compared and never followed, as their sockets may be deleted
    // already.
    std::set<Ntwk_Socket*> gone;

    for (const auto& subscription : subscriptions)
        for (auto* socket : subscription.second)
            if (liveSet.count (socket) == 0)
                gone.insert (socket);

    for (const auto& pending : pendingUpdates)
        if (pending.second.causingConnection != nullptr && liveSet.count (pending.second.causingConnection) == 0)
            gone.insert (pending.second.causingConnection);

    for (auto* socket : gone)
        forgetConnection (socket);
}

void Ntwk_QX_Server::connectionLost (Ntwk_Socket& socket)
{
    JUCE_ASSERT_MESSAGE_THREAD
    forgetConnection (&socket);

    // The socket is still in use further up the call stack, so the base class hears of the loss
    // from commandReceived, once the socket's outermost command has returned.
    if (dispatching.count (&socket) != 0)
        lostWhileDispatching.insert (&socket);
    else
        Ntwk_Server::connectionLost (socket);
}

// Keeps flushes on the beat of the earlier ticks after a pause. With an interval of 100 ms, 230 ms
// since the last tick is 30 ms into a beat, so the next flush is due in 70 ms. A negative time
// means there was no tick yet and gives a whole interval; the lower limit of 1 keeps a remainder
// such as 0.2 ms from rounding to 0.
int Ntwk_QX_Server::firstFlushDelayMs (double msSinceLastTick) noexcept
{
    if (msSinceLastTick < 0.0)
        return flushIntervalMs;

    const auto intoInterval = std::fmod (msSinceLastTick, (double) flushIntervalMs);
    return juce::jlimit (1, flushIntervalMs, juce::roundToInt ((double) flushIntervalMs - intoInterval));
}

void Ntwk_QX_Server::startFlushTicker()
{
    const auto sinceLastTick =
        lastFlushTickMs < 0.0 ? -1.0 : juce::Time::getMillisecondCounterHiRes() - lastFlushTickMs;
    const auto firstDelay = firstFlushDelayMs (sinceLastTick);
    flushTicker.start (flushIntervalMs, firstDelay);
    // Noted so that scheduleFlush can tell when the ticker has fallen behind.
    nextFlushDueMs = juce::Time::getMillisecondCounterHiRes() + firstDelay;
}

void Ntwk_QX_Server::LateFlush::handleAsyncUpdate()
{
    // The request was posted earlier; in the meantime the server may have been unpublished or the
    // ticker stopped, and then there is nothing to do.
    if (server.published && server.flushTicker.isRunning())
        server.flushTick();
}

void Ntwk_QX_Server::flushTick()
{
    // A late flush comes through here too, so it counts as a tick and moves the beat and the next
    // due time.
    lastFlushTickMs = juce::Time::getMillisecondCounterHiRes();
    nextFlushDueMs = lastFlushTickMs + flushIntervalMs;
    takeHeldChanges();

    // The ticker ends at the first tick that finds nothing, not right after a flush, so a steady
    // stream of changes does not keep stopping and starting it.
    if (! hasUpdates())
        flushTicker.stop();
    else
        flushUpdates();
}

void Ntwk_QX_Server::timerCallback (int timerID)
{
    // A publisher restart deletes every socket, so it waits while a command is being handled.
    if (timerID == publisherTimerID && dispatchDepth > 0)
        return;

    Ntwk_Server::timerCallback (timerID);

    if (timerID == publisherTimerID)
        forgetClosedConnections();
}

//==============================================================================
void Ntwk_QX_Server::commandReceived (Ntwk_Socket& socket, Ntwk_Command& command)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (const auto waiting = awaitingAnswer.find (&socket); waiting != awaitingAnswer.end())
    {
        // Stored as a copy, because the reference belongs to the caller and the command runs after
        // this call has returned.
        waiting->second.push_back (std::make_shared<Ntwk_Command> (command));
        return;
    }

    // Counters and not flags: a command handled inside another, for this socket or a different
    // one, must not release the sockets before the outer one has returned.
    ++dispatchDepth;
    ++dispatching[&socket];

    // Whatever a set or post refuses says why (CMxFailureLog); the reasons go to the client that asked.
    const bool changes = command.getType() == kNtwkCommandSet || command.getType() == kNtwkCommandPost;

    // The result is thrown away: reasons left over from earlier work must not be sent to this
    // client.
    if (changes)
        CMxFailureLog::Take();

    switch (command.getType())
    {
        case kNtwkCommandGet: handleGet (Ntwk_Command_Get (command), socket); break;
        case kNtwkCommandSet: handleSet (Ntwk_Command_Set (command), socket); break;
        case kNtwkCommandPost: handlePost (Ntwk_Command_Post (command), socket); break;
        case kNtwkCommandSubscribe: handleSubscribe (command, socket, true); break;
        case kNtwkCommandUnsubscribe: handleSubscribe (command, socket, false); break;
        case kNtwkCommandData:
        case kNtwkCommandOther: break;
    }

    // These are the reasons still in the log now; runAnswering takes those that belong to an
    // answer it gives. This has to come before the release below, after which the socket may be
    // gone.
    if (changes)
        for (const auto& reason : CMxFailureLog::Take())
            sendLog ("ERROR: " + reason, &socket);

    if (--dispatching[&socket] == 0)
    {
        dispatching.erase (&socket);

        if (lostWhileDispatching.erase (&socket) != 0)
        {
            // Forgotten a second time, because the handler may have entered the socket again after
            // it was lost, as a subscriber or in awaitingAnswer. After the next call the socket
            // must not be used.
            forgetConnection (&socket);
            Ntwk_Server::connectionLost (socket);
        }
    }

    // Only the outermost command may close the connections, since the inner ones still have
    // callers holding sockets.
    if (--dispatchDepth == 0 && unpublishPending)
        closeAllConnections();
}

void Ntwk_QX_Server::sendReply (const Ntwk_Path& path, const juce::var& data, Ntwk_Socket& connection)
{
    Ntwk_Command_Update reply (path, data);
    connection.send (reply);
}

// Tries the path as an object, then as a property, then as a key of a property's description, and
// reports an error when none of them fits. Replies carry the path as the client asked it, not the
// normalised one.
void Ntwk_QX_Server::handleGet (const Ntwk_Command& get, Ntwk_Socket& connection)
{
    if (get.getAddress() == "ping")
    {
        Ntwk_Command_Update pong ("pong", true);
        connection.send (pong);
        return;
    }

    // Swallowed, so that it does not end as an error about a path that cannot be resolved.
    if (get.getAddress() == "pong")
        return;

    auto options = Ntwk_QX_GetOptions::fromCommand (get);

    if (options.refusal.isNotEmpty())
    {
        sendLog ("ERROR: Unable to get " + get.getAddress() + " - " + options.refusal, &connection);
        return;
    }

    const auto path = normalisedPath (get);
    auto& tree = getMaps();

    if (auto* object = tree.pathToObject (path))
    {
        auto* description = new juce::DynamicObject();
        // The var takes ownership of the reference-counted object at once; the plain pointer is
        // used just to fill it.
        const juce::var result (description);
        addChildren (object, options, *description);
        sendReply (get.getPath(), result, connection);
        return;
    }

    int propertyId = -1;

    if (auto* object = tree.pathToProperty (path, propertyId))
    {
        juce::var result (new juce::DynamicObject());
        addPropertyInfo (object, propertyId, options, result);
        sendReply (get.getPath(), result, connection);
        return;
    }

    // A key of a property's description: Gain/value answers the bare value, Gain/type the type.
    const int lastSlash = path.lastIndexOfChar ('/');

    // "/Networking" has its last slash at 0 and so has no key; in "/Networking/value" it is at 11,
    // which leaves the property "/Networking" and the key "value".
    if (lastSlash > 1)
    {
        const auto key = path.substring (lastSlash + 1);

        if (auto* object = tree.pathToProperty (path.substring (0, lastSlash), propertyId))
        {
            // Fresh options: the query's own parameters do not apply to a single key. The value is
            // asked for when the key is "value" and the description for other keys, never both.
            Ntwk_QX_GetOptions keyOptions;
            keyOptions.propinfo = key != "value";
            keyOptions.propvalue = key == "value";

            juce::var result (new juce::DynamicObject());
            addPropertyInfo (object, propertyId, keyOptions, result);

            // A key the description does not hold is not answered with an empty value but falls
            // through to the error below.
            if (auto* filled = result.getDynamicObject(); filled != nullptr && filled->hasProperty (key))
            {
                sendReply (get.getPath(), filled->getProperty (key), connection);
                return;
            }
        }
    }

    sendLog ("ERROR: Unable to resolve path for get - " + get.getAddress(), &connection);
}

void Ntwk_QX_Server::handleSet (const Ntwk_Command& set, Ntwk_Socket& connection)
{
    // Changes held back until now are older than the set: queued before it, they are no echo of it.
    takeHeldChanges();

    const auto& url = set.getPath();
    const auto path = normalisedPath (set);
    int propertyId = -1;
    // A property can be set by its own path or by its value path, since a final "/value" is taken
    // off first.
    auto* object = getMaps().pathToProperty (propertyPathOf (path), propertyId);

    // Refused sets change nothing and say why; they are never answered with the value asked for.
    if (object == nullptr)
    {
        sendLog ("ERROR: Unable to resolve path for set: " + url.toString(), &connection);
        return;
    }

    if (set.getRefusal().isNotEmpty())
    {
        sendLog ("ERROR: Unable to set value for " + path + ": " + set.getRefusal(), &connection);
        return;
    }

    if (! canBeSet (object, propertyId))
    {
        sendLog ("ERROR: Unable to set value for " + path + ": the property cannot be set", &connection);
        return;
    }

    if (const auto refusal = whyRefused (connection, object, propertyId, set); refusal.isNotEmpty())
    {
        sendLog ("ERROR: Unable to set value for " + path + ": " + refusal, &connection);
        return;
    }

    // Lives on the stack, and the setter restores the earlier pointer when this method returns, so
    // setInProgress covers just the changes made during the call.
    SetInProgress current { &connection, url, path };
    const juce::ScopedValueSetter<SetInProgress*> inProgress (setInProgress, &current);

    // A set whose change waits for the user (a session load asking first) is answered once it has run, with the
    // value then: its change came after the set was handled, so it carries no echo.
    runAnswering (
        connection, [&] { return setPropertyValue (object, propertyId, set); },
        [this, url, path, data = set.getData(), object, propertyId] (int status, const juce::StringArray& reasons,
                                                                     Ntwk_Socket& peer, bool waited)
        {
            // After a wait the object may no longer exist, so that branch does not touch it: it
            // resolves the url again through sendValue and falls back to the data that was set.
            if (! waited)
                answerSet (url, data, path, object, propertyId, status, peer);
            else if (status != 0)
                sendLog ("ERROR: Unable to set value for " + path + ".  status = " + juce::String (status), &peer);
            else if (! sendValue (url, peer))
                sendReply (url, data, peer);

            for (const auto& reason : reasons)
                sendLog ("ERROR: " + reason, &peer);
        });
}

void Ntwk_QX_Server::answerSet (const Ntwk_Path& url, const juce::var& data, const juce::String& path, void* object,
                                int propertyId, int status, Ntwk_Socket& connection)
{
    // The status is checked first, then the path is resolved anew, because the set may have
    // replaced or removed the object. The old pointer is compared with the result and not
    // followed.
    if (status != 0)
    {
        sendLog ("ERROR: Unable to set value for " + path + ".  status = " + juce::String (status), &connection);
    }
    else if (int stillThere = -1; getMaps().pathToProperty (propertyPathOf (path), stillThere) != object)
    {
        // The set ended the tree it reached (a quit): it happened, and is answered with what was set.
        sendReply (url, data, connection);
    }
    else
    {
        const auto found = subscriptions.find (propertyPathOf (path).toStdString());
        const bool subscribed = found != subscriptions.end() && found->second.count (&connection) != 0;

        // A subscribed client gets its value with the next flush, anyone else at once. A set that changed
        // nothing queues no update, so its client is answered at once too; a value that cannot be read
        // back (a command property) is answered with what was set.
        if ((! subscribed || ! isUpdateQueued (object, propertyId)) && ! sendValue (url, connection))
            sendReply (url, data, connection);
    }
}

void Ntwk_QX_Server::answerNotCarriedOut (const Ntwk_Command& command, const juce::String& reason,
                                          Ntwk_Socket& connection)
{
    // A post is answered under its own path with a result its sender can read; a set has no such
    // field, so its client gets a log line.
    if (command.getType() == kNtwkCommandPost)
        answerPost (command.getPath(), command.getData(), kMxErrCommand, { reason }, connection);
    else
        sendLog ("ERROR: Unable to set value for " + normalisedPath (command) + ": " + reason, &connection);
}

// The default for servers without read-only properties; handleSet asks this before whyRefused.
bool Ntwk_QX_Server::canBeSet (void*, int)
{
    return true;
}

// An empty string means the set may go ahead; any other text stops it and is sent to the client as
// the reason.
juce::String Ntwk_QX_Server::whyRefused (Ntwk_Socket&, void*, int, const Ntwk_Command&)
{
    return {};
}

// Works like whyRefused, but the text goes back inside the post's answer, next to the result
// kMxErrCommand.
juce::String Ntwk_QX_Server::whyPostRefused (Ntwk_Socket&, void*, const Ntwk_Command&)
{
    return {};
}

// Whether the next flush sends the property's value.
bool Ntwk_QX_Server::isUpdateQueued (void* object, int propertyId)
{
    // A change can wait in two places: under its value path, where changes made during a set go,
    // or under its object and id.
    const auto found = pendingUpdates.find (getMaps().propertyPath (object, propertyId) + "/value");

    if (found != pendingUpdates.end() && found->second.update != nullptr)
        return true;

    const auto change = queuedChanges.find (std::make_pair (object, propertyId));
    // Entries stay in queuedChanges after a flush, so finding one proves nothing; the flag says
    // whether it waits now.
    return change != queuedChanges.end() && change->second.queued;
}

// Sends what the url names (an error when it names nothing); false when a property has no value to send.
bool Ntwk_QX_Server::sendValue (const Ntwk_Path& url, Ntwk_Socket& connection)
{
    auto path = url.getAddress();
    auto& tree = getMaps();
    int propertyId = -1;

    if (auto* object = tree.pathToProperty (propertyPathOf (path), propertyId))
        return sendPropertyValue (url, connection, object, propertyId);

    if (auto* found = tree.pathToObject (path))
    {
        // For an object the values of all its listed properties go out together in one update.
        Ntwk_Command_Update values (url);
        juce::Array<int> ids;
        tree.parseIDList (found, ids);

        for (const int id : ids)
            addValueList (found, id, values);

        connection.send (values);
    }
    else
    {
        sendLog ("ERROR: Unable to resolve path for update - " + url.toString(), &connection);
    }

    // True also after the error above: the client has been told, and a caller must not send its
    // fallback value on top.
    return true;
}

void Ntwk_QX_Server::handlePost (const Ntwk_Command& post, Ntwk_Socket& connection)
{
    const auto data = post.getData();
    // Posts go to objects; a property's path does not resolve here and ends in the error.
    auto* object = getMaps().pathToObject (normalisedPath (post));

    if (object == nullptr)
    {
        sendLog ("ERROR: Unable to resolve path for set: " + post.getPath().toString(), &connection);
        return;
    }

    if (const auto refusal = whyPostRefused (connection, object, post); refusal.isNotEmpty())
    {
        answerPost (post.getPath(), data, kMxErrCommand, { refusal }, connection);
        return;
    }

    // A command whose work goes on elsewhere (a file being written) answers later.
    runAnswering (
        connection, [&] { return postCommand (object, post); },
        [this, path = post.getPath(), data] (int status, const juce::StringArray& reasons, Ntwk_Socket& peer, bool)
        { answerPost (path, data, status, reasons, peer); });
}

// Runs the work and sees that its answer goes out once, at one of three moments: when the work
// returns its status, when it took over the answer and gave it before returning, or later. In the
// last case the peer's further commands are held until the answer is out.
void Ntwk_QX_Server::runAnswering (Ntwk_Socket& connection, const std::function<int()>& work, Answer answer)
{
    // Where the answer goes: to the connection while the command is handled; after that through the connection
    // holding its peer's later messages, which then run (nothing once the connection has gone).
    struct Route
    {
        Ntwk_Socket* now;
        Ntwk_Connection::Resumer later;
    };

    // Shared with the completion, which can outlive this call and must see the switch from now to
    // later.
    auto route = std::make_shared<Route> (Route { &connection, {} });

    const auto give = [this, route, answer = std::move (answer)] (int status, const juce::StringArray& reasons)
    {
        // Still inside the command: the connection is in use by the caller, so it can be answered
        // directly.
        if (route->now != nullptr)
        {
            answer (status, reasons, *route->now, false);
            return;
        }

        if (route->later)
            route->later (
                [&] (Ntwk_Connection& held)
                {
                    // The connection held is the Ntwk_Socket this method was given, so the cast
                    // fits. The answer goes out before the waiting commands run, which keeps
                    // replies in the order of the commands.
                    auto& peer = static_cast<Ntwk_Socket&> (held);
                    answer (status, reasons, peer, true);
                    runCommandsThatWaited (peer);
                });
    };

    // Dropped unanswered, the completion answers where its last copy goes: off the message thread (a completion
    // that could not be posted there at a quit) its answer is posted to the message thread, or goes nowhere.
    const OnceCompletion<int, juce::StringArray> done (
        [give] (int status, const juce::StringArray& reasons)
        {
            if (juce::MessageManager::existsAndIsCurrentThread())
                give (status, reasons);
            else
                juce::MessageManager::callAsync ([give, status, reasons] { give (status, reasons); });
        },
        kMxErrCommand, juce::StringArray ("not carried out: its work ended without an answer"));

    PostedCommandAnswer::Scope scope ([done] (int status) { done (status, CMxFailureLog::Take()); });
    const int status = work();

    // Work that took over the answer gives its status through the scope, and what it returned here
    // is then ignored.
    if (! scope.WasDeferred())
        done (status, CMxFailureLog::Take());

    // Covers the deferred answer that was given before the work returned; holding the connection
    // then would wait for an answer that never comes.
    if (done.wasCalled())
        return;

    // Meanwhile this peer's next commands wait, so they see what it did, and other peers are served.
    route->now = nullptr;
    // Creates an empty queue. Its mere presence makes commandReceived store this peer's commands
    // instead of running them.
    awaitingAnswer[&connection];
    route->later = connection.holdMessages();
}

void Ntwk_QX_Server::runCommandsThatWaited (Ntwk_Socket& connection)
{
    const auto found = awaitingAnswer.find (&connection);

    if (found == awaitingAnswer.end())
        return;

    // Taken out and erased before the first command runs; with the entry still there,
    // commandReceived would put the commands back in the queue.
    auto waiting = std::move (found->second);
    awaitingAnswer.erase (found);

    while (! waiting.empty())
    {
        const auto command = waiting.front();
        waiting.pop_front();
        commandReceived (connection, *command);

        // Another post answers later: the rest waits for it in turn.
        if (const auto again = awaitingAnswer.find (&connection); again != awaitingAnswer.end())
        {
            // They go to the front, ahead of anything that came in since. With A, B and C waiting,
            // an A that answers later leaves B and C in the queue, in that order.
            again->second.insert (again->second.begin(), waiting.begin(), waiting.end());
            return;
        }
    }
}

void Ntwk_QX_Server::answerPost (const Ntwk_Path& path, const juce::var& data, int status,
                                 const juce::StringArray& reasons, Ntwk_Socket& connection)
{
    // The answer is the client's own parameters with the result added, so data without an object
    // has nowhere to put it and yields a log line, even for status 0.
    if (auto* parameters = data.getDynamicObject())
    {
        parameters->setProperty ("result", status);

        // A refusal carries its reasons, so the peer can show them where the command was asked.
        if (status != 0 && ! reasons.isEmpty())
            parameters->setProperty ("reason",
                                     FileNamesForPeers::relativeToProgramFolders (reasons.joinIntoString ("\n")));

        sendReply (path, data, connection);
    }
    else
    {
        sendLog ("ERROR: Unable to parse data for post command " + path.toString()
                     + ".  status = " + juce::String (status),
                 &connection);
    }

    // The reasons are also sent as log lines, whichever way the post was answered.
    for (const auto& reason : reasons)
        sendLog ("ERROR: " + reason, &connection);
}

//==============================================================================
void Ntwk_QX_Server::handleSubscribe (const Ntwk_Command& command, Ntwk_Socket& connection, bool subscribe)
{
    auto options = Ntwk_QX_GetOptions::fromCommand (command);

    if (options.refusal.isNotEmpty())
    {
        sendLog ("ERROR: Unable to " + juce::String (subscribe ? "subscribe to " : "unsubscribe from ")
                     + command.getAddress() + " - " + options.refusal,
                 &connection);
        return;
    }

    const auto path = normalisedPath (command);

    // An object's path covers its properties and, depending on levels and recursive, its children;
    // anything else is taken as the path of one property.
    if (auto* object = getMaps().pathToObject (path))
        subscribeObject (object, options, connection, subscribe);
    else
        subscribePath (path, connection, subscribe);
}

void Ntwk_QX_Server::subscribePath (const juce::String& path, Ntwk_Socket& connection, bool subscribe)
{
    const auto propertyPath = propertyPathOf (path);

    if (subscribe)
    {
        addSubscription (propertyPath, connection);
        // addSubscription reports a path it cannot resolve but returns nothing, so the entry is
        // looked up to learn whether it worked. Just then is the current value sent, which gives
        // the client a start before the first change.
        const auto found = subscriptions.find (propertyPath.toStdString());

        if (found != subscriptions.end() && found->second.count (&connection) != 0)
            sendValue (Ntwk_Path (propertyPath + "/value"), connection);

        return;
    }

    const auto found = subscriptions.find (propertyPath.toStdString());

    // The entry stays even if its set is now empty, so pointers to the set remain good and the
    // counter need not move.
    if (found != subscriptions.end())
        found->second.erase (&connection);
}

void Ntwk_QX_Server::addSubscription (const juce::String& path, Ntwk_Socket& connection)
{
    auto& tree = getMaps();
    int propertyId = -1;

    if (auto* object = tree.pathToProperty (path, propertyId))
    {
        const auto key = path.toStdString();

        // The counter moves for a new path alone: a queued change may remember that this path had
        // no subscribers. One more socket in an existing set is seen through the pointer already
        // kept.
        const auto [entry, isNew] = subscriptions.try_emplace (key);
        entry->second.insert (&connection);
        subscriptionChanges += isNew ? 1 : 0;

        // pruneSubscriptions keeps what is listed here, so a path that no longer belongs to the
        // root is taken out again.
        if (tree.isRoot (object))
            rootPaths.insert (key);
        else
            rootPaths.erase (key);

        addPropertyListener (object, propertyId);
    }
    else if (tree.pathToObject (path) == nullptr)
    {
        sendLog ("ERROR: Unable to resolve path for connection - " + path, &connection);
    }
}

void Ntwk_QX_Server::subscribeObject (void* object, Ntwk_QX_GetOptions& options, Ntwk_Socket& connection,
                                      bool subscribe)
{
    auto& tree = getMaps();
    juce::Array<int> ids;
    tree.parseIDList (object, ids);

    // Going through subscribePath also sends the client the present value of each property.
    for (const int id : ids)
        subscribePath (tree.propertyPath (object, id), connection, subscribe);

    // With levels=1 the depth becomes 1 and the test fails, so the children are left out; levels=2
    // lets them in. The depth is put back afterwards, so siblings start from the same number.
    ++options.depth;

    if (options.depth < options.levels || options.recursive)
        forEachChild (object, options, connection, subscribe);

    --options.depth;
}

//==============================================================================
void Ntwk_QX_Server::describeProperties (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result)
{
    if (! options.properties)
        return;

    auto& tree = getMaps();
    auto* properties = new juce::DynamicObject();
    // Owns the object from here on, also if nothing is added to it.
    const juce::var propertiesVar (properties);
    juce::Array<int> ids;
    tree.parseIDList (object, ids);

    for (const int id : ids)
    {
        if (id == -1)
            continue;

        const auto name = tree.idToName (id);

        // The comparison is case-sensitive, so "gain" does not select Gain.
        if (! options.propfilter.isEmpty() && ! options.propfilter.contains (name))
            continue;

        juce::var entry (new juce::DynamicObject());

        if (addPropertyInfo (object, id, options, entry))
            properties->setProperty (name, entry);
    }

    // Set even when no property passed the filter, so the client finds an empty object; "children"
    // in contrast is left out when there are none.
    result.setProperty ("properties", propertiesVar);
}

void Ntwk_QX_Server::describeChildren (const juce::Array<void*>& children, Ntwk_QX_GetOptions& options,
                                       juce::DynamicObject& result)
{
    auto& tree = getMaps();
    auto* entries = new juce::DynamicObject();
    const juce::var entriesVar (entries);
    bool anyChild = false;

    for (auto* child : children)
    {
        const auto childPath = tree.objectToPath (child);

        // The entry's key comes from the path, so a child without one cannot be listed.
        if (childPath.isEmpty())
            continue;

        // The last part of the path is the key: "/mixer_0/strip_2" is listed as "strip_2".
        const auto key = juce::StringArray::fromTokens (childPath, "/", "\"").strings.getLast();
        auto* description = new juce::DynamicObject();
        const juce::var descriptionVar (description);

        ++options.depth;

        // Starting from depth 0 with levels=1, a child is still listed but as an empty object;
        // with levels=2 its own description is filled in.
        if (options.depth < options.levels || options.recursive)
            addChildren (child, options, *description);

        entries->setProperty (key, descriptionVar);
        --options.depth;
        anyChild = true;
    }

    if (anyChild)
        result.setProperty ("children", entriesVar);
}

//==============================================================================
void Ntwk_QX_Server::queueUpdate (const juce::String& valuePath, std::unique_ptr<Ntwk_Command_Update> update)
{
    const bool isEcho = setInProgress != nullptr && setInProgress->valuePath == valuePath;

    // A path has one entry, so a newer update replaces the waiting one together with its cause. If
    // the newer one is no echo, the client that made the earlier set gets it under the value path.
    auto& entry = pendingUpdates[valuePath];
    entry.update = std::move (update);
    entry.causingConnection = isEcho ? setInProgress->connection : nullptr;
    entry.causingURL = isEcho ? setInProgress->url : Ntwk_Path();
    scheduleFlush();
}

void Ntwk_QX_Server::queueChange (void* object, int propertyId, const juce::var& value)
{
    if (object == nullptr || value.isVoid())
        return;

    const auto key = std::make_pair (object, propertyId);

    // During a set the change goes by path, because a pending update can record the connection
    // that caused it. A change of the same property queued earlier is removed first: at the flush
    // a queued change wins over a pending update, so the old value would be sent instead of the
    // new one.
    if (setInProgress != nullptr)
    {
        if (const auto found = queuedChanges.find (key); found != queuedChanges.end())
            unqueueChange (found);

        const auto path = getMaps().propertyPath (object, propertyId) + "/value";
        queueUpdate (path, std::make_unique<Ntwk_Command_Update> (Ntwk_Path (path), value));
        return;
    }

    auto& entry = *queuedChanges.try_emplace (key).first;
    entry.second.value = value;

    // A property that changes several times before a flush keeps its one place and just gets the
    // latest value. The address can be stored because map entries do not move when others are
    // added or erased.
    if (! entry.second.queued)
    {
        entry.second.queued = true;
        queuedOrder.push_back (&entry);
    }

    scheduleFlush();
}

void Ntwk_QX_Server::unqueueChange (QueuedChanges::iterator change)
{
    // The entry itself stays, with its stored path and subscribers, for the next change of the
    // property.
    if (change->second.queued)
        queuedOrder.erase (std::find (queuedOrder.begin(), queuedOrder.end(), &*change));

    change->second.queued = false;
    change->second.value = juce::var();
}

void Ntwk_QX_Server::forgetQueuedChanges (void* object)
{
    for (auto it = queuedChanges.begin(); it != queuedChanges.end();)
    {
        if (it->first.first == object)
        {
            // Has to come before the erase, or queuedOrder would keep a pointer to the erased
            // entry and the next flush would follow it.
            unqueueChange (it);
            it = queuedChanges.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

void Ntwk_QX_Server::scheduleFlush()
{
    // The change stays queued; publish starts the ticker for it.
    if (! published)
        return;

    // With an interval of 100 ms and a tick due at 1000, a change at 1100 or later finds the
    // ticker a whole interval behind and asks for a flush by message as well. Several such
    // requests before it runs are merged into one.
    if (! flushTicker.isRunning())
        startFlushTicker();
    else if (juce::Time::getMillisecondCounterHiRes() >= nextFlushDueMs + flushIntervalMs)
        lateFlush.triggerAsyncUpdate();
}

const std::string& Ntwk_QX_Server::propertyName (int propertyId)
{
    auto [entry, isNew] = propertyNames.try_emplace (propertyId);

    // Looked up once per id and kept as UTF-8, so an id must keep its name while the server lives.
    if (isNew)
        entry->second = getMaps().idToName (propertyId).toStdString();

    return entry->second;
}

// The queued changes and the pending updates in the order of their value paths. A queued change is newer than a
// pending update of its path: an update queued later would have dropped it.
void Ntwk_QX_Server::collectFlushItems (std::map<juce::String, Ntwk_QX_PendingUpdate>& pending)
{
    // The items borrow their paths and values from the pending map and from queuedChanges, so both
    // have to stay in place until the flush has sent them.
    flushItems.clear();

    for (auto& [valuePath, entry] : pending)
        if (entry.update != nullptr)
            flushItems.push_back ({ valuePath.toRawUTF8(), valuePath.getNumBytesAsUTF8(), nullptr, &entry, nullptr });

    // A meter changes several properties at once: its object's path is asked for once per flush, and a change's
    // value path is made again only when that path changed.
    std::sort (queuedOrder.begin(), queuedOrder.end(),
               [] (const auto* a, const auto* b) { return std::less<void*>() (a->first.first, b->first.first); });

    juce::String objectPath;
    const void* pathOf = nullptr;

    for (size_t i = 0; i < queuedOrder.size(); ++i)
    {
        auto& [key, change] = *queuedOrder[i];

        if (i == 0 || key.first != pathOf)
        {
            objectPath = getMaps().objectToPath (key.first);
            pathOf = key.first;
        }

        // Rebuilt on first use or when the object's path is no longer the one stored, for example
        // after it was renumbered.
        if (change.valuePath.empty() || objectPath != change.objectPath)
        {
            change.objectPath = objectPath;
            change.valuePath.assign (objectPath.toRawUTF8(), objectPath.getNumBytesAsUTF8());

            if (! objectPath.endsWithChar ('/'))
                change.valuePath.push_back ('/');

            change.valuePath.append (propertyName (key.second));
            change.valuePath.append ("/value");
            // The subscribers found earlier belong to the old path; this makes flushUpdates look
            // them up again.
            change.subscribersAt = 0;
        }

        flushItems.push_back ({ change.valuePath.data(), change.valuePath.size(), &change.value, nullptr, &change });
    }

    const auto pathOfItem = [] (const FlushItem& item) { return std::string_view (item.path, item.pathSize); };

    // Byte order of UTF-8 is the order of the paths' characters, which the pending updates are kept in.
    std::stable_sort (flushItems.begin(), flushItems.end(),
                      [&] (const FlushItem& a, const FlushItem& b) { return pathOfItem (a) < pathOfItem (b); });

    // Of the items of one path the last, a queued change ahead of a pending update, is sent.
    size_t kept = 0;

    // The stable sort left a pending update in front of the queued change of its path. For A
    // pending, A queued and B, the second A steps kept back to 0 and overwrites the first, then B
    // follows, which leaves two items.
    for (size_t i = 0; i < flushItems.size(); ++i)
    {
        if (kept > 0 && pathOfItem (flushItems[kept - 1]) == pathOfItem (flushItems[i]))
            --kept;

        flushItems[kept++] = flushItems[i];
    }

    flushItems.resize (kept);
}

const std::set<Ntwk_Socket*>* Ntwk_QX_Server::findSubscribers (const char* path, size_t size)
{
    const auto suffix = std::string_view ("/value");
    const bool isValuePath =
        size >= suffix.size() && std::string_view (path + size - suffix.size(), suffix.size()) == suffix;
    // Subscriptions are kept without "/value", so "/mixer_0/Gain/value" is looked up as
    // "/mixer_0/Gain". The key is a member so its storage is used again from one call to the next.
    flushKey.assign (path, isValuePath ? size - suffix.size() : size);
    const auto found = subscriptions.find (flushKey);
    return found != subscriptions.end() ? &found->second : nullptr;
}

void Ntwk_QX_Server::flushUpdates()
{
    // Moved into a local, so an update queued while sending lands in the emptied member and waits
    // for the next flush, and the items can point into a map nobody else changes.
    auto pending = std::move (pendingUpdates);
    pendingUpdates.clear();
    collectFlushItems (pending);

    // Each connection gets the whole flush in one write.
    std::vector<std::unique_ptr<Ntwk_Connection::Batch>> batches;

    for (auto* socket : getSockets())
        batches.push_back (std::make_unique<Ntwk_Connection::Batch> (*socket));

    for (const auto& item : flushItems)
    {
        const std::set<Ntwk_Socket*>* subscribers = nullptr;

        if (item.change == nullptr)
        {
            subscribers = findSubscribers (item.path, item.pathSize);
        }
        else
        {
            // The stored set, or the stored knowledge that there is none, holds while the counter
            // stands where it was at the lookup; the search by path is then skipped.
            if (item.change->subscribersAt != subscriptionChanges)
            {
                item.change->subscribers = findSubscribers (item.path, item.pathSize);
                item.change->subscribersAt = subscriptionChanges;
            }

            subscribers = item.change->subscribers;
        }

        if (subscribers == nullptr || subscribers->empty())
            continue;

        // A copy: sending may not change the set being walked.
        flushSubscribers.assign (subscribers->begin(), subscribers->end());

        if (item.pending != nullptr)
        {
            for (auto* subscriber : flushSubscribers)
            {
                // The client whose set caused the update gets it under the url it used, the other
                // subscribers under the value path.
                const bool isCause =
                    subscriber == item.pending->causingConnection && ! item.pending->causingURL.isEmpty();
                sendToConnections (*item.pending->update, subscriber, isCause ? &item.pending->causingURL : nullptr);
            }

            continue;
        }

        // Written out once, and the same bytes then go to all subscribers of the path.
        Ntwk_UpdateWriter::writeMessage (flushMessage, item.path, item.pathSize, *item.value);

        for (auto* subscriber : flushSubscribers)
            subscriber->sendMessage (flushMessage.data(), flushMessage.size());
    }

    for (auto* change : queuedOrder)
    {
        // Just the flag and the value are cleared; the entry keeps its path and subscribers for
        // the property's next change.
        change->second.queued = false;
        change->second.value = juce::var();
    }

    queuedOrder.clear();
    flushItems.clear();
}

void Ntwk_QX_Server::sendToConnections (Ntwk_Command& command, Ntwk_Socket* connection, const Ntwk_Path* urlOverride)
{
    // A null connection means all sockets, and the url override is then left unused, as it belongs
    // to one client.
    if (connection != nullptr)
    {
        connection->send (command, urlOverride);
        return;
    }

    for (auto* socket : getSockets())
        socket->send (command);
}

void Ntwk_QX_Server::sendLog (const juce::String& text, Ntwk_Socket* connection)
{
    // Goes out as an ordinary update named "log", with paths in the text made relative to the
    // program folders before a peer sees them.
    Ntwk_Command_Update log ("log", FileNamesForPeers::relativeToProgramFolders (text));
    sendToConnections (log, connection);
}
