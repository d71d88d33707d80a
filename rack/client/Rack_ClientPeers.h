#pragma once

#include <juce_core/juce_core.h>

/** The parts of the rack that the client hands replies to or starts and stops, beside the session: the snapshot
    list and the application base with its windows. Each is optional; the rack's models
    implement these as they arrive. */
namespace Rack_ClientPeers
{
/** Takes the reply to the snapshot list request and the answers to posted root commands. */
class SnapshotList
{
public:
    virtual ~SnapshotList() = default;
    virtual void SetFromReply (const juce::var& value) = 0;
    /** The client asked the server for the list; the replies come in the order of the requests. */
    virtual void ListRequested() {}
    /** The client's connection changed: no reply to an earlier request will come. */
    virtual void ListRequestsDropped() {}
    /** The server's answer to a command posted to the root: the command object with its "result" added. */
    virtual void PostAnswered (const juce::var& answer) { juce::ignoreUnused (answer); }
};

/** The application base: after each mixer tree it repaints its windows and has their selections notify. */
class Application
{
public:
    virtual ~Application() = default;
    virtual void MixerTreeRead() = 0;
};
} // namespace Rack_ClientPeers
