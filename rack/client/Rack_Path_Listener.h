#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <set>

class Rack_Client;
class Rack_MixerPaths;

/** The mixin of every rack object that follows values of the mixer object server.

    It keeps the paths the object subscribed through the rack's one client, receives the values of those paths
    (at once, or batched per interval while throttled) and reads, writes and posts through the client. It is
    registered with the client for its whole life, so the client can make it subscribe again after every mixer
    tree reply. Message thread only.
*/
class Rack_Path_Listener
{
public:
    /** Registers the object with the client. */
    explicit Rack_Path_Listener (Rack_Client& client);
    /** Unsubscribes every path and leaves the client. */
    virtual ~Rack_Path_Listener();

    //==============================================================================
    /** True for a listener that hears of a value before every other listener of its path. */
    virtual bool IsPriorityListener() const { return false; }
    /** The mixer tree was read again; subscriptions were dropped, so subscribe the paths again here. */
    virtual void MixerTreeChanged() {}
    /** A value of a subscribed path arrived. */
    virtual void PathChanged (const juce::String& path, const juce::var& value) { juce::ignoreUnused (path, value); }
    /** A batch of throttled values arrived; the default hands each to PathChanged in path order. */
    virtual void PathsChanged (const std::map<juce::String, juce::var>& values);
    /** What takes a value of the path exactly as PathChanged would, without looking the path up again; empty (the
        default) where PathChanged has more to do. Good until the next route change (Rack_PathStore). */
    virtual std::function<void (const juce::var&)> FindTaker (const juce::String& path)
    {
        juce::ignoreUnused (path);
        return {};
    }

    //==============================================================================
    /** Subscribes a path (empty: ignored); a path already subscribed is fetched again instead. */
    void Subscribe (const juce::String& path);
    /** Hears the answers to the path's gets without subscribing it on the server (Rack_Client::Listen); forgotten
        as a subscribed path is. */
    void Listen (const juce::String& path);
    /** Unsubscribes a path this object subscribed; other paths are ignored. */
    void Unsubscribe (const juce::String& path);
    /** Unsubscribes every path and drops the values waiting for a throttled delivery. */
    void UnsubscribeAll();
    /** Unsubscribes everything, then subscribes the one path. */
    void Resubscribe (const juce::String& path);

    /** Asks the server for the path's value; the answer arrives as a value of the path. */
    void Get (const juce::String& path);
    /** Sets a value on the server; with applyLocally the path's listeners hear of it at once. */
    void Set (const juce::String& path, const juce::var& value, bool applyLocally);
    /** Sets a value on the server that this object holds already: the path's other listeners hear of it at once. */
    void SetForOthers (const juce::String& path, const juce::var& value);
    /** Posts a command object to a path. */
    void Post (const juce::String& path, const juce::var& value);
    /** The object of a posted command: {"command": name, then the parameters in the order given}. */
    static juce::var MakeCommand (const char* name,
                                  std::initializer_list<std::pair<juce::Identifier, juce::var>> parameters = {});

    /** Whether deliveries are batched now. */
    bool IsThrottled() const noexcept { return throttled && throttleIntervalMs > 0; }
    /** Called by the client for every value of a subscribed path. */
    void DeliverValue (const juce::String& path, const juce::var& value);
    /** Delivers the values waiting for a throttled delivery now. */
    void FlushQueued();

    /** The client's index of mixer paths. */
    Rack_MixerPaths& GetMixerPaths() const;
    /** The client. */
    Rack_Client& GetClient() const noexcept { return client; }

private:
    class Rack_Path_Listener_Timer : public juce::Timer
    {
    public:
        explicit Rack_Path_Listener_Timer (Rack_Path_Listener& o)
            : owner (o)
        {
        }
        void timerCallback() override;

    private:
        Rack_Path_Listener& owner;
    };

    Rack_Client& client;
    std::set<juce::String> paths;
    bool throttled = false;
    int throttleIntervalMs = 0;
    std::map<juce::String, juce::var> queued;
    Rack_Path_Listener_Timer timer { *this };

    JUCE_DECLARE_NON_COPYABLE (Rack_Path_Listener)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Whether this object subscribed the path. */
    bool IsSubscribedTo (const juce::String& path) const { return paths.count (path) != 0; }
    /** The subscribed paths. */
    const std::set<juce::String>& GetPaths() const noexcept { return paths; }
    /** Batches deliveries per interval while enabled and the interval is above 0. */
    void SetThrottle (bool enabled, int intervalMs);
};
