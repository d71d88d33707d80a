#include "CMxNtwk_Server.h"

#include "remote/servers/CMxNtwk_Maps.h"
#include "remote/network/Ntwk_Socket.h"

#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "model/OutsideGate.h"
#include "engine/MixerServer.h"
#include "engine/MixerSessionLoading.h"
#include "platform/text/BoundedDocument.h"
#include "platform/text/JsonText.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdlib>

namespace
{
CMxNtwk_Server* startedInProcess = nullptr;

// The generic server hands back only objects the maps resolved; a null one is its mistake, not the peer's.
CMxBase* toObject (void* object)
{
    jassert (object != nullptr);
    return static_cast<CMxBase*> (object);
}

// Reads a property into the buffer. A name list arrives as a table the reader owns; no conversion uses it, so
// it is taken and let go at once, and the buffer cleared.
int readProperty (CMxBase& object, int propertyId, CMxValueBuffer& value)
{
    const int result = object.GetPropertyValue (propertyId, value.data());

    if (result == kMxSuccess && CMxPropertyTable::GetValueType (propertyId) == kPTNameList)
    {
        CMxValueBuffer::TakeNameList (value.data());
        value = CMxValueBuffer();
    }

    return result;
}

// What a command waiting for the model holds besides its text (the command, its queue entry), as counted on the
// shared input budget: a flood of small commands is bounded as well as one of large ones.
constexpr size_t waitingCommandCost = 1024;

// The path of the property a set names, without its trailing "/value".
juce::String propertyPathOf (const Ntwk_Command& set)
{
    auto path = set.getAddress();
    Ntwk_RemoveTrailingSlash (path);

    if (path.endsWith ("/value"))
        path = path.dropLastCharacters (6);

    return path;
}

// What a held set or post is known by, so a repeat replaces the one before: a set by the property its path
// resolves to, whatever its spelling, a post by its address and command.
juce::String heldWorkKey (Ntwk_QX_Maps& maps, const Ntwk_Command& command)
{
    if (command.getType() != kNtwkCommandSet)
        return "post " + command.getAddress() + " " + JsonText (command.getData());

    int propertyId = -1;

    if (auto* object = maps.pathToProperty (propertyPathOf (command), propertyId))
        return "set " + maps.objectToPath (object) + "/" + maps.idToName (propertyId);

    return "set " + command.getAddress();
}

// Sets of the root's properties that load a session or run an application command: like posts, they may replace
// the session or ask the user themselves. The path is judged by what it resolves to, whatever its spelling.
bool setActsLikeAPost (Ntwk_QX_Maps& maps, const Ntwk_Command& set)
{
    int propertyId = -1;
    auto* object = maps.pathToProperty (propertyPathOf (set), propertyId);

    return object != nullptr && maps.isRoot (object)
           && (propertyId == kPropSnapshot || propertyId == kPropSessionFile || propertyId == kPropAppCommand);
}

// The value a set carries as the model would take it; false for a value of the wrong kind, which sets nothing.
bool readSetValue (const Ntwk_Command& set, int propertyId, CMxValueBuffer& value)
{
    bool flag = false;
    float number = 0.0f;
    int whole = 0;
    juce::int64 wide = 0;
    juce::String text;

    switch (CMxPropertyTable::GetValueType (propertyId))
    {
        case kPTBoolean:
            if (! set.GetDataBool (flag))
                return false;

            CMxValueBuffer::PutBool (value.data(), flag);
            return true;

        case kPTFloat:
            if (! set.GetDataFloat (number))
                return false;

            CMxValueBuffer::PutFloat (value.data(), number);
            return true;

        case kPTInt:
            if (! set.GetDataInt (whole))
                return false;

            CMxValueBuffer::PutInt (value.data(), whole);
            return true;

        case kPTString:
            if (! set.GetDataString (text))
                return false;

            CMxValueBuffer::PutString (value.data(), text);
            return true;

        case kPTInt64:
            if (! set.GetDataInt64 (wide))
                return false;

            CMxValueBuffer::PutInt64 (value.data(), wide);
            return true;

        default: return false;
    }
}

// Posts that write what the mix is when they run: held, they go stale once the mix changes.
bool postRecordsMix (const Ntwk_Command& post)
{
    const auto name = post.getData().getProperty ("command", {}).toString();

    for (const auto* recording : { "saveAsSnapshot", "saveAsPreset", "copyChannel", "copyInsert" })
        if (name == recording)
            return true;

    return false;
}
} // namespace

CMxNtwk_Server::CMxNtwk_Server (int portNumber)
    : port (portNumber)
    , callbacks (
          &CMxNtwk_Server::propertyChanged, this, [this] (CMxBase* gone) { forgetQueuedChanges (gone); },
          [this] { scheduleFlush(); })
{
}

CMxNtwk_Server::~CMxNtwk_Server()
{
    if (startedInProcess == this)
        startedInProcess = nullptr;
}

CMxNtwk_Server* CMxNtwk_Server::getStartedInProcess() noexcept
{
    return startedInProcess;
}

bool CMxNtwk_Server::start()
{
    startedInProcess = this;
    auto* root = MixerServer::GetRoot();

    if (root == nullptr)
        return true;

    started = true;
    callbacks.addPropertyListener (root, kPropNetworking);
    callbacks.addPropertyListener (root, kPropMixerState);

    if (root->GetBoolValue (kPropNetworking))
        publish();

    return true;
}

void CMxNtwk_Server::stop()
{
    started = false;

    if (startedInProcess == this)
        startedInProcess = nullptr;

    unpublish();
    Ntwk_QX_Server::stop();
}

void CMxNtwk_Server::publish()
{
    if (! isListening())
        Ntwk_Server::start ("_qxmixer._tcp.", "QX Mixer", port, "This is a Brenmoor mixing server.", false);

    Ntwk_QX_Server::publish();
}

void CMxNtwk_Server::unpublish()
{
    Ntwk_QX_Server::unpublish();
}

void CMxNtwk_Server::pruneSubscriptions()
{
    Ntwk_QX_Server::pruneSubscriptions();
}

void CMxNtwk_Server::onRunning()
{
    Ntwk_QX_Server::onRunning();
}

//==============================================================================
int CMxNtwk_Server::propertyChanged (int propertyId, const void* value, void* server, DMixer::CMxObject* object)
{
    if (server == nullptr || value == nullptr || object == nullptr)
        return kMxSuccess;

    auto& self = *static_cast<CMxNtwk_Server*> (server);
    const CMxPropertyValue changed (propertyId, value);
    self.handleRootState (changed);

    self.queueChange (static_cast<CMxBase*> (object), propertyId, CMxNtwk_Maps::updateData (changed));
    return kMxSuccess;
}

void CMxNtwk_Server::handleRootState (const CMxPropertyValue& value)
{
    const auto propertyId = value.getPropertyId();

    if (propertyId == kPropMixerState)
    {
        const int state = value.asInt();

        if ((state != kMixerStateRunning && state != kMixerStateClearing) || state == lastMixerState)
            return;

        lastMixerState = state;

        if (state == kMixerStateRunning)
            onRunning();
        else
            pruneSubscriptions();
    }
    else if (propertyId == kPropNetworking)
    {
        if (! value.asBool())
            unpublish();
        else if (started)
            publish();
    }
}

//==============================================================================
std::unique_ptr<Ntwk_QX_Maps> CMxNtwk_Server::createMaps()
{
    return std::make_unique<CMxNtwk_Maps>();
}

void CMxNtwk_Server::addPropertyListener (void* object, int propertyId)
{
    callbacks.addPropertyListener (toObject (object), propertyId);
}

void CMxNtwk_Server::takeHeldChanges()
{
    callbacks.deliverRecordedChanges();
}

bool CMxNtwk_Server::isPeerOnThisMachine (const Ntwk_Socket& connection) const
{
    // A page in a browser of this machine connects from the loopback interface too; its Origin shows it.
    return connection.isPeerLoopback() && ! connection.isWebPage();
}

juce::String CMxNtwk_Server::whyRefused (Ntwk_Socket& connection, void*, int propertyId, const Ntwk_Command& set)
{
    CMxValueBuffer value;
    const CMxPropertyValue read (propertyId, value.data());
    const auto peer = isPeerOnThisMachine (connection) ? OutsidePeer::onThisMachine : OutsidePeer::elsewhere;
    return OutsideGate::whySetRefused (peer, propertyId, readSetValue (set, propertyId, value) ? &read : nullptr);
}

juce::String CMxNtwk_Server::whyPostRefused (Ntwk_Socket& connection, void*, const Ntwk_Command& post)
{
    const auto peer = isPeerOnThisMachine (connection) ? OutsidePeer::onThisMachine : OutsidePeer::elsewhere;
    return OutsideGate::whyPostRefused (peer, post.getData());
}

int CMxNtwk_Server::setPropertyValue (void* object, int propertyId, const Ntwk_Command& set)
{
    // Network sets are not undoable and carry no modifier keys: edit flags 0. A value of the wrong kind changes
    // nothing; the client gets the value unchanged. (Values of other types never get here: OutsideGate.)
    CMxValueBuffer value;

    if (! readSetValue (set, propertyId, value))
        return kMxSuccess;

    return toObject (object)->SetPropertyValue (propertyId, value.data(), 0);
}

int CMxNtwk_Server::postCommand (void* object, const Ntwk_Command& post)
{
    return toObject (object)->PostCommand (JsonText (post.getData()));
}

bool CMxNtwk_Server::sendPropertyValue (const Ntwk_Path& path, Ntwk_Socket& connection, void* object, int propertyId)
{
    CMxValueBuffer value;

    if (readProperty (*toObject (object), propertyId, value) != kMxSuccess)
        return false;

    auto update = CMxNtwk_Maps::makeUpdate (path, CMxPropertyValue (propertyId, value.data()));

    if (update == nullptr)
        return false;

    sendToConnections (*update, &connection);
    return true;
}

void CMxNtwk_Server::forEachChild (void* object, Ntwk_QX_GetOptions& options, Ntwk_Socket& connection, bool subscribe)
{
    auto& parent = *toObject (object);

    for (int type = 0; type < kNumObjectTypes; ++type)
        for (int index = 0, count = parent.NumChildrenOfType (type); index < count; ++index)
            if (auto* child = parent.FindChild (type, index))
                subscribeObject (child, options, connection, subscribe);
}

void CMxNtwk_Server::addValueList (void* object, int propertyId, Ntwk_Command& command)
{
    CMxValueBuffer value;

    if (readProperty (*toObject (object), propertyId, value) != kMxSuccess)
        return;

    command.appendDataObject ("values", getMaps().idToName (propertyId),
                              CMxNtwk_Maps::valueToText (CMxPropertyValue (propertyId, value.data())));
}

void CMxNtwk_Server::addCommands (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result)
{
    if (! options.commands || getMaps().objectToPath (object).isEmpty())
        return;

    juce::var entry (new juce::DynamicObject());

    if (! addPropertyInfo (object, kPropCommands, options, entry))
        return;

    if (auto* filled = entry.getDynamicObject(); filled != nullptr && filled->hasProperty ("commands"))
        result.setProperty ("commands", filled->getProperty ("commands"));
}

bool CMxNtwk_Server::addPropertyInfo (void* object, int propertyId, Ntwk_QX_GetOptions& options, juce::var& result)
{
    auto& target = *toObject (object);
    bool withValue = options.propvalue;

    if (options.propinfo)
    {
        char* description = nullptr;

        if (target.GetPropertyDescription (propertyId, &description) != kMxSuccess)
        {
            std::free (description);
            return false;
        }

        // Names in the description (snapshots, say) may hold characters outside the Basic Multilingual Plane.
        const auto parsed =
            BoundedDocument::parseJson (juce::String::fromUTF8 (description != nullptr ? description : ""));
        std::free (description);

        if (parsed.isObject())
        {
            result = parsed;

            if ((bool) parsed.getProperty ("writeonly", false))
                withValue = false;
        }
    }

    if (withValue)
    {
        CMxValueBuffer value;
        juce::var converted;

        if (readProperty (target, propertyId, value) == kMxSuccess
            && CMxNtwk_Maps::valueToVar (CMxPropertyValue (propertyId, value.data()), converted))
        {
            if (auto* entry = result.getDynamicObject())
                entry->setProperty ("value", converted);
        }
    }

    return true;
}

void CMxNtwk_Server::addChildren (void* object, Ntwk_QX_GetOptions& options, juce::DynamicObject& result)
{
    describeProperties (object, options, result);
    addCommands (object, options, result);

    if (! options.children)
        return;

    auto& parent = *toObject (object);
    juce::Array<void*> children;

    for (int type = 0; type < kNumObjectTypes; ++type)
        for (int index = 0, count = parent.NumChildrenOfType (type); index < count; ++index)
            if (auto* child = parent.FindChild (type, index))
                children.add (child);

    describeChildren (children, options, result);
}

void CMxNtwk_Server::commandReceived (Ntwk_Socket& socket, Ntwk_Command& command)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto type = command.getType();

    if (type != kNtwkCommandSet && type != kNtwkCommandPost)
    {
        Ntwk_QX_Server::commandReceived (socket, command);
        return;
    }

    // A peer asks to hear what its commands wait for, or gives up waiting: what it holds is dropped, each held
    // action answered as not carried out.
    if (type == kNtwkCommandSet && command.getAddress() == kWaitingPath)
    {
        const auto owner = socket.keepInput (0).getOwner();

        if (command.getData().toString() == kTellWaiting)
            toldOfWaiting.push_back (owner);
        else
            MixerServer::DropHeldWorkOf (owner, "its peer gave up waiting");

        return;
    }

    // Sets and posts run in the order their peer sent them, and never wait for another peer's work: a post, or a
    // set that recalls a snapshot, loads a session or runs an application command, waits while a prompt is open (it
    // may replace the session or ask the user itself), any other set only while a load runs, and either waits
    // behind its own peer's earlier set or post still waiting. Gets, subscriptions and pings are answered at once.
    // What waits counts on the shared input budget and is carried out for the connection it came on, or for nobody
    // once that connection has gone; the peer hears what it waits for, and why it was dropped if it was.
    struct Waiting
    {
        Ntwk_Command command;
        Ntwk_Connection::KeptInput kept;
        bool held = false;
    };

    auto waiting = std::make_shared<Waiting> (
        Waiting { command, socket.keepInput (command.getReceivedSize() + waitingCommandCost) });
    std::weak_ptr<int> alive = aliveToken;

    // The connection found is the socket the command came on. A peer that ended its side while its command waited
    // has gone: what it left waiting is not carried out.
    const auto work = [this, waiting, alive]
    {
        if (auto* connection = alive.expired() ? nullptr : waiting->kept.find();
            connection != nullptr && ! (waiting->held && connection->hasPeerEnded()))
            Ntwk_QX_Server::commandReceived (static_cast<Ntwk_Socket&> (*connection), waiting->command);
    };

    const auto dropped = [this, waiting, alive] (const juce::String& why)
    {
        if (auto* connection = alive.expired() ? nullptr : waiting->kept.find())
            answerNotCarriedOut (waiting->command, "not carried out: " + why, static_cast<Ntwk_Socket&> (*connection));
    };

    const auto held = [this, waiting, alive] (const juce::String& waitsFor)
    {
        waiting->held = true;

        if (auto* connection = alive.expired() ? nullptr : waiting->kept.find();
            connection != nullptr && wantsToHearOfWaiting (waiting->kept.getOwner()))
            sayWaiting (waiting->command, waitsFor, static_cast<Ntwk_Socket&> (*connection));
    };

    const bool isSet = type == kNtwkCommandSet;
    MixerServer::RunOrHold ({ work, dropped, held, waiting->kept.getOwner(),
                              ! isSet || setActsLikeAPost (getMaps(), command), heldWorkKey (getMaps(), command),
                              ! isSet && postRecordsMix (command) });
}

bool CMxNtwk_Server::wantsToHearOfWaiting (const std::weak_ptr<const void>& owner)
{
    // Connections that have gone are forgotten here.
    toldOfWaiting.erase (
        std::remove_if (toldOfWaiting.begin(), toldOfWaiting.end(), [] (const auto& told) { return told.expired(); }),
        toldOfWaiting.end());

    return std::any_of (toldOfWaiting.begin(), toldOfWaiting.end(),
                        [&] (const auto& told) { return ! told.owner_before (owner) && ! owner.owner_before (told); });
}

void CMxNtwk_Server::sayWaiting (const Ntwk_Command& command, const juce::String& waitsFor, Ntwk_Socket& connection)
{
    auto notice = std::make_unique<juce::DynamicObject>();
    notice->setProperty ("address", command.getAddress());

    if (command.getType() == kNtwkCommandPost)
        notice->setProperty ("command", command.getData());

    notice->setProperty ("waitsFor", waitsFor);
    Ntwk_Command_Update update (kWaitingPath, juce::var (notice.release()));
    sendToConnections (update, &connection);
}
